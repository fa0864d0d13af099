#include "data/codepage.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tarvel {

int CodePageOfLanguageId(uint8_t languageId)
{
    // dBASE / FoxPro language driver marks of single-byte code pages. The
    // multi-byte ones (932, 936, 949, 950) are not read by this program.
    switch (languageId) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11:
    case 0x15: case 0x18: case 0x19: case 0x1B:
        return 437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14:
    case 0x16: case 0x1A: case 0x1D: case 0x25: case 0x37:
        return 850;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87:
        return 852;
    case 0x08: case 0x17: case 0x66: return 865;
    case 0x1C: case 0x6C: return 863;
    case 0x24: return 860;
    case 0x67: return 861;
    case 0x6A: case 0x86: return 737;
    case 0x6B: case 0x88: return 857;
    case 0x26: case 0x65: return 866;
    case 0x03: case 0x57: case 0x58: case 0x59: return 1252;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    case 0xCC: return 1257;
    default: return 0;
    }
}

int CodePageOfDriverName(std::string_view name)
{
    // Borland's dBASE driver names: "DB" + OEM code page + country + version
    // (DB866RU0, DB437US0, DB852PO0), or "DBWIN" + country for ANSI 1252.
    if (name.substr(0, 5) == "DBWIN") return 1252;
    if (name.substr(0, 2) != "DB") return 0;
    int codePage = 0;
    size_t i = 2;
    for (; i < name.size() && i < 6 && name[i] >= '0' && name[i] <= '9'; ++i)
        codePage = codePage * 10 + (name[i] - '0');
    return i >= 5 ? codePage : 0;
}

namespace {

#ifdef _WIN32
// One byte of code page `from` as a byte of code page `to`; false when it has none.
bool ConvertByte(int from, int to, uint8_t in, uint8_t& out)
{
    const char src = static_cast<char>(in);
    wchar_t wide = 0;
    if (MultiByteToWideChar(static_cast<UINT>(from), MB_ERR_INVALID_CHARS, &src, 1, &wide, 1) != 1)
        return false;
    char dst = 0;
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(static_cast<UINT>(to), WC_NO_BEST_FIT_CHARS, &wide, 1, &dst, 1, nullptr,
                            &usedDefault) != 1 || usedDefault)
        return false;
    out = static_cast<uint8_t>(dst);
    return true;
}

void CheckAvailable(int codePage)
{
    if (!IsValidCodePage(static_cast<UINT>(codePage)))
        throw std::runtime_error("code page " + std::to_string(codePage) + " is not installed");
}
#else
std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

class Iconv {
public:
    Iconv(int from, int to)
        : handle_(iconv_open(IconvName(to).c_str(), IconvName(from).c_str()))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("code page " + std::to_string(from == kAnsiCodePage ? to : from) +
                                     " cannot be converted");
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Byte(uint8_t in, uint8_t& out)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // reset the state
        char src = static_cast<char>(in);
        char dst[8];
        char* srcPtr = &src;
        char* dstPtr = dst;
        size_t srcLeft = 1, dstLeft = sizeof dst;
        if (iconv(handle_, &srcPtr, &srcLeft, &dstPtr, &dstLeft) == static_cast<size_t>(-1)) return false;
        if (dstPtr - dst != 1) return false;
        out = static_cast<uint8_t>(dst[0]);
        return true;
    }

private:
    iconv_t handle_;
};
#endif

}  // namespace

const CodePageConverter::Tables& CodePageConverter::TablesFor(int codePage)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Tables>> cache;
    std::lock_guard<std::mutex> guard(mutex);
    auto& slot = cache[codePage];
    if (slot) return *slot;

    auto tables = std::make_unique<Tables>();
    tables->fromAnsiValid.fill(false);
#ifdef _WIN32
    CheckAvailable(codePage);
    const auto toAnsi = [&](uint8_t in, uint8_t& out) { return ConvertByte(codePage, kAnsiCodePage, in, out); };
    const auto fromAnsi = [&](uint8_t in, uint8_t& out) { return ConvertByte(kAnsiCodePage, codePage, in, out); };
#else
    Iconv toAnsiConv(codePage, kAnsiCodePage);
    Iconv fromAnsiConv(kAnsiCodePage, codePage);
    const auto toAnsi = [&](uint8_t in, uint8_t& out) { return toAnsiConv.Byte(in, out); };
    const auto fromAnsi = [&](uint8_t in, uint8_t& out) { return fromAnsiConv.Byte(in, out); };
#endif
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        uint8_t out = 0;
        tables->toAnsi[b] = toAnsi(byte, out) ? out : uint8_t{'?'};
        if (fromAnsi(byte, out)) {
            tables->fromAnsi[b] = out;
            tables->fromAnsiValid[b] = true;
        }
    }
    for (int b = 0; b < 256; ++b) {
        uint8_t& count = tables->toAnsiCount[tables->toAnsi[b]];
        if (count < 2) ++count;
        tables->onlyTableByte[tables->toAnsi[b]] = static_cast<uint8_t>(b);
    }
    slot = std::move(tables);
    return *slot;
}

CodePageConverter::CodePageConverter(int tableCodePage)
    : tables_(tableCodePage == kAnsiCodePage ? nullptr : &TablesFor(tableCodePage))
{
}

std::string CodePageConverter::ToAnsi(std::string_view tableText) const
{
    std::string out(tableText);
    if (!tables_) return out;
    for (char& c : out) c = static_cast<char>(tables_->toAnsi[static_cast<uint8_t>(c)]);
    return out;
}

bool CodePageConverter::OnlyTableForm(std::string_view ansiText, std::string& tableText) const
{
    tableText.assign(ansiText);
    if (!tables_) return true;
    for (char& c : tableText) {
        const auto b = static_cast<uint8_t>(c);
        if (tables_->toAnsiCount[b] != 1) return false;
        c = static_cast<char>(tables_->onlyTableByte[b]);
    }
    return true;
}

bool CodePageConverter::FromAnsi(std::string_view ansiText, std::string& tableText) const
{
    tableText.assign(ansiText);
    if (!tables_) return true;
    for (char& c : tableText) {
        const auto b = static_cast<uint8_t>(c);
        if (!tables_->fromAnsiValid[b]) return false;
        c = static_cast<char>(tables_->fromAnsi[b]);
    }
    return true;
}

}  // namespace tarvel
