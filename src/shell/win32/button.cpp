// Bitmap buttons, owner-drawn: the raised frame, the picture (a green tick
// with its grey twin while disabled, or a red cross) beside the caption,
// both centred 4 pixels apart, and the focus rectangle. Space presses the
// button as the system's button does; Enter is the form's (PreTranslateKey).

#include "native_control.h"

namespace tarvel {

namespace {

constexpr int kSpacing = 4;

struct Glyphs {
    HICON normal = nullptr;
    HICON disabled = nullptr;
};

Glyphs GlyphsFor(TBitBtnKind kind, int size)
{
    Glyphs glyphs;
    if (kind == TBitBtnKind::bkOK) {
        glyphs.normal = ResourceIcon(L"PICTURE_TICK", size);
        glyphs.disabled = ResourceIcon(L"PICTURE_TICKDISABLED", size);
    } else if (kind == TBitBtnKind::bkAbort) {
        glyphs.normal = ResourceIcon(L"PICTURE_CROSS", size);
    }
    return glyphs;
}

void Draw(const DRAWITEMSTRUCT& item, const Glyphs& glyphs, int glyphSize, HFONT font, COLORREF colour)
{
    const HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    const std::wstring caption = WindowText(item.hwndItem);
    const int length = static_cast<int>(caption.size());
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), length, &text);
    const HICON glyph = disabled && glyphs.disabled ? glyphs.disabled : glyphs.normal;
    const int glyphWidth = glyph ? glyphSize + kSpacing : 0;
    const int shift = pushed ? 1 : 0;
    const int left = rect.left + (rect.right - rect.left - glyphWidth - text.cx) / 2 + shift;
    const int middle = (rect.top + rect.bottom) / 2 + shift;
    if (glyph)
        DrawIconEx(dc, left, middle - glyphSize / 2, glyph, glyphSize, glyphSize, 0, nullptr, DI_NORMAL);
    SetBkMode(dc, TRANSPARENT);
    RECT area{left + glyphWidth, middle - text.cy / 2, left + glyphWidth + text.cx, middle - text.cy / 2 + text.cy};
    if (disabled) {
        // embossed grey, as the system draws a disabled caption
        RECT shadow = area;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, caption.c_str(), length, &shadow, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, colour);
    }
    DrawTextW(dc, caption.c_str(), length, &area, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, previous);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace

TBitBtn::TBitBtn(TWinControl* parent, TBitBtnKind kind, const std::string& caption) : TWinControl(parent), kind_(kind)
{
    const HWND window = CreateChild(parent, L"BUTTON", Wide(caption), WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
    SetNative(std::make_unique<NativeControl>(*this, window));
    NativeControl& native = Native();
    native.onCommand = [this](int code) {
        if (code == BN_CLICKED)
            Click();
    };
    // the pictures at the size the window's scale asks for, loaded once a size
    native.onDrawItem = [this, &native, kind, glyphs = Glyphs{}, loadedSize = 0](const DRAWITEMSTRUCT& item) mutable {
        const int glyphSize = Scaled(16);
        if (glyphSize != loadedSize) {
            for (HICON icon : {glyphs.normal, glyphs.disabled}) {
                if (icon)
                    DestroyIcon(icon);
            }
            glyphs = GlyphsFor(kind, glyphSize);
            loadedSize = glyphSize;
        }
        Draw(item, glyphs, glyphSize, native.font, ReadableTextColour(native.textColour, COLOR_BTNFACE));
    };
}

std::string TBitBtn::Caption() const { return Utf8(WindowText(Native().Handle())); }

}  // namespace tarvel
