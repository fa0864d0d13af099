// tarvel-export-icons: writes the program's pictures, drawn by the same code
// as the window's own, so that the menu entry, the Windows edition and the
// window show one picture.
//
//   tarvel-export-icons OUTDIR SIZE...
//     writes OUTDIR/<SIZE>x<SIZE>/apps/tarvel-repair.png and tarvel-check.png
//     for every SIZE (the desktop's icon theme);
//   tarvel-export-icons --ico OUTDIR
//     writes the Windows edition's icon files into OUTDIR: program.ico,
//     check.ico (the check program's) and the pictures of the buttons and file-name fields (tick.ico,
//     tick-disabled.ico, cross.ico, folder.ico), each in several sizes.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

#include "pictures.h"

namespace {

bool ExportIcon(const QString& outDir, int size)
{
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    if (!QDir().mkpath(dir))
        return false;
    using tarvel::ProgramPicture;
    return tarvel::ProgramIconPixmap(size, ProgramPicture::Repair).save(dir + "/tarvel-repair.png", "PNG") &&
           tarvel::ProgramIconPixmap(size, ProgramPicture::Check).save(dir + "/tarvel-check.png", "PNG");
}

void PutU16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void PutU32(QByteArray& out, quint32 value)
{
    PutU16(out, int(value & 0xFFFF));
    PutU16(out, int(value >> 16));
}

// One picture of an icon file: a 32-bit bitmap with its mask, or PNG for the
// largest size, as Windows reads them.
QByteArray IconImage(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    if (size >= 256) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    const int maskRow = ((size + 31) / 32) * 4;
    QByteArray out;
    PutU32(out, 40);                                       // header size
    PutU32(out, quint32(size));                            // width
    PutU32(out, quint32(size * 2));                        // height of picture and mask
    PutU16(out, 1);                                        // planes
    PutU16(out, 32);                                       // bits a pixel
    PutU32(out, 0);                                        // no compression
    PutU32(out, quint32(size * size * 4 + maskRow * size)); // bytes of the image
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    for (int y = size - 1; y >= 0; --y) {  // rows from the bottom up
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
            out.append(char(qAlpha(row[x])));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskRow, '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(mask);
    }
    return out;
}

bool WriteIconFile(const QString& path, const std::function<QImage(int)>& draw, const std::vector<int>& sizes)
{
    std::vector<QByteArray> images;
    for (int size : sizes)
        images.push_back(IconImage(draw(size)));
    QByteArray out;
    PutU16(out, 0);
    PutU16(out, 1);  // an icon
    PutU16(out, int(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));  // colours: more than 256
        out.append(char(0));
        PutU16(out, 1);   // planes
        PutU16(out, 32);  // bits a pixel
        PutU32(out, quint32(images[i].size()));
        PutU32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

bool ExportWindowsIcons(const QString& outDir)
{
    if (!QDir().mkpath(outDir))
        return false;
    const std::vector<int> programSizes = {16, 20, 24, 32, 40, 48, 64, 256};
    const std::vector<int> glyphSizes = {16, 20, 24, 28, 32, 40, 48};
    const auto glyph = [](QIcon (*make)(int), QIcon::Mode mode) {
        return [make, mode](int size) { return make(size).pixmap(QSize(size, size), mode).toImage(); };
    };
    const auto program = [](tarvel::ProgramPicture picture) {
        return [picture](int size) { return tarvel::ProgramIconPixmap(size, picture).toImage(); };
    };
    return WriteIconFile(outDir + "/program.ico", program(tarvel::ProgramPicture::Repair), programSizes) &&
           WriteIconFile(outDir + "/check.ico", program(tarvel::ProgramPicture::Check), programSizes) &&
           WriteIconFile(outDir + "/tick.ico", glyph(tarvel::TickGlyph, QIcon::Normal), glyphSizes) &&
           WriteIconFile(outDir + "/tick-disabled.ico", glyph(tarvel::TickGlyph, QIcon::Disabled), glyphSizes) &&
           WriteIconFile(outDir + "/cross.ico", glyph(tarvel::CrossGlyph, QIcon::Normal), glyphSizes) &&
           WriteIconFile(outDir + "/folder.ico", glyph(tarvel::OpenFolderGlyph, QIcon::Normal), glyphSizes);
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing needs no screen; a build machine often has none.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc == 3 && QByteArray(argv[1]) == "--ico") {
        if (!ExportWindowsIcons(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "tarvel-export-icons: cannot write the icon files under %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarvel-export-icons OUTDIR SIZE...\n       tarvel-export-icons --ico OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "tarvel-export-icons: bad size '%s'\n", argv[i]);
            return 2;
        }
        if (!ExportIcon(outDir, size)) {
            std::fprintf(stderr, "tarvel-export-icons: cannot write the %dx%d icon under %s\n", size, size, argv[1]);
            return 1;
        }
    }
    return 0;
}
