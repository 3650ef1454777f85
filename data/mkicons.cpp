// orv_mkicons: draws the program's icon at the sizes of the desktop's icon
// theme at build time.
//
//   orv_mkicons SVG OUTFOLDER SIZE...
//
// For each SIZE, SVG is drawn on a transparent SIZE x SIZE square (its
// aspect kept, centred) and written as OUTFOLDER/SIZExSIZE/apps/orvalia.png,
// the layout of the hicolor theme. Exit status 1 with a message when the
// picture cannot be read or a file cannot be written, 2 for a wrong command
// line.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fputs(("orv_mkicons: " + message + u'\n').toUtf8().constData(), stderr);
    return 1;
}

// The square of side size that holds the picture's own proportions, centred.
QRectF fitted(const QSizeF &picture, int size)
{
    QSizeF scaled = picture;
    scaled.scale(size, size, Qt::KeepAspectRatio);
    return QRectF((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled.width(),
                  scaled.height());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fputs("Uso: orv_mkicons SVG CARPETA TAMAÑO...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid())
        return fail(QStringLiteral("no se puede leer el dibujo ") + args.at(1));
    const QDir out(args.at(2));
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fputs("orv_mkicons: tamaño no válido\n", stderr);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&painter, fitted(renderer.defaultSize(), size));
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(folder))
            return fail(QStringLiteral("no se puede crear la carpeta ") + out.filePath(folder));
        const QString path = out.filePath(folder + QStringLiteral("/orvalia.png"));
        if (!image.save(path, "PNG"))
            return fail(QStringLiteral("no se puede escribir ") + path);
    }
    return 0;
}
