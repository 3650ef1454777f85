/*
 * Translates error codes into Spanish reasons for file-operation messages, with the system's own
 * wording kept on a second line. SystemErrorText maps an errno value and FileErrorText maps a
 * QFileDevice's last error to a fixed Spanish text. Both then pass that text through withDetail
 * together with the system's description. An errno without its own case gets a generic text
 * carrying the number, and a file with no error gives an empty string.
 */
#include "systemerror.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace {

// Appends detail on its own line only when it adds something. With text "x" and detail "" the
// result is "x", and with detail "x" it is also "x"; any other detail gives "x\n" plus the detail.
QString withDetail(const QString &text, const QString &detail)
{
    return detail.isEmpty() || detail == text ? text : text + u'\n' + detail;
}

} // namespace

QString SystemErrorText(int err)
{
    QString text;
    switch (err) {
    // Both codes mean the write found no room, so they share one wording.
    case ENOSPC:
    case EDQUOT:
        text = QStringLiteral("no queda espacio en el disco");
        break;
    case EACCES:
    case EPERM:
        text = QStringLiteral("no tiene permiso para hacerlo");
        break;
    case EROFS:
        text = QStringLiteral("el disco es de solo lectura");
        break;
    case ENOENT:
        text = QStringLiteral("la carpeta o el archivo no existe");
        break;
    case EEXIST:
        text = QStringLiteral("ya existe un archivo con ese nombre");
        break;
    case EISDIR:
        text = QStringLiteral("es una carpeta, no un archivo");
        break;
    case ENOTDIR:
        text = QStringLiteral("una parte de la ruta no es una carpeta");
        break;
    case ENAMETOOLONG:
        text = QStringLiteral("el nombre es demasiado largo");
        break;
    case EIO:
        text = QStringLiteral("error de lectura o escritura en el disco");
        break;
    case EXDEV:
        text = QStringLiteral("no se puede mover entre discos distintos");
        break;
    default:
        // Codes without a case of their own still name the number, e.g. 1234 gives "error del
        // sistema 1234" followed by strerror's text on the next line.
        text = QStringLiteral("error del sistema %1").arg(err);
        break;
    }
    // strerror's text comes in the local 8-bit encoding, hence fromLocal8Bit.
    return withDetail(text, QString::fromLocal8Bit(std::strerror(err)));
}

QString FileErrorText(const QFileDevice &file)
{
    QString text;
    switch (file.error()) {
    case QFileDevice::NoError:
        // Returns at once with an empty text, so callers can test isEmpty() and no detail line is
        // added.
        return QString();
    case QFileDevice::ReadError:
        text = QStringLiteral("no se puede leer el archivo");
        break;
    case QFileDevice::WriteError:
        text = QStringLiteral("no se puede escribir el archivo (¿disco lleno?)");
        break;
    case QFileDevice::OpenError:
        text = QStringLiteral("no se puede abrir el archivo");
        break;
    case QFileDevice::PermissionsError:
        text = QStringLiteral("no tiene permiso para hacerlo");
        break;
    case QFileDevice::ResourceError:
        text = QStringLiteral("no quedan recursos (espacio en disco o archivos abiertos)");
        break;
    default:
        text = QStringLiteral("error de archivo");
        break;
    }
    const QString detail = file.errorString();
    // A detail that is only "Unknown error" tells nothing more, so just the Spanish reason is
    // returned.
    return detail == QLatin1String("Unknown error") ? text : withDetail(text, detail);
}
