/*
 * Builds the start-up splash window from a given picture, or from a built-in picture drawn in
 * code. builtInPicture paints a gradient, rising translucent bars, the program icon and the title
 * and version texts at kWidth × kHeight. The constructor scales a loaded picture to that size,
 * ignoring its aspect ratio, and sets a timer that closes and deletes the window.
 */
#include "splashscreen.h"

#include "icons.h"
#include "programinfo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

QPixmap SplashScreen::builtInPicture()
{
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor(0x20, 0x4a, 0x87));
    sky.setColorAt(1, QColor(0x72, 0x9f, 0xcf));
    p.fillRect(picture.rect(), sky);
    // A rising bar chart: the plan's five years.
    p.setPen(Qt::NoPen);
    // Year 0 is 40 px tall at alpha 60 and x 360. Year 4 is 160 px tall at alpha 160 and x 544, so
    // the last bar ends at x 578, inside the 615 px width. All bars share the bottom edge kHeight
    // - 40.
    for (int year = 0; year < 5; ++year) {
        const int height = 40 + year * 30;
        p.setBrush(QColor(255, 255, 255, 60 + year * 25));
        p.drawRoundedRect(QRectF(360 + year * 46, kHeight - 40 - height, 34, height), 3, 3);
    }
    p.drawPixmap(40, 44, OrvProgramIcon().pixmap(72, 72));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QPoint(40, 170), QStringLiteral("Orvalia"));
    QFont text(QStringLiteral("Liberation Sans"));
    text.setPixelSize(18);
    p.setFont(text);
    p.drawText(QPoint(42, 202), QStringLiteral("Plan de negocio para la pequeña empresa"));
    text.setPixelSize(13);
    p.setFont(text);
    p.drawText(QPoint(42, kHeight - 24),
               QStringLiteral("Tarvo  ·  versión ") + ProgramVersion());
    return picture;
}

SplashScreen::SplashScreen(const QString &picturePath)
    : QSplashScreen(QPixmap(), Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    QPixmap picture(picturePath);
    // An empty path or a picture that fails to load both fall back to the built-in picture.
    if (picturePath.isEmpty() || picture.isNull())
        picture = builtInPicture();
    else
        picture = picture.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setPixmap(picture);
    setAttribute(Qt::WA_DeleteOnClose);
    // Because WA_DeleteOnClose is set, the close from the timer also deletes the window.
    QTimer::singleShot(kLifeMs, this, &QWidget::close);
}
