#pragma once
// The splash window shown while the program starts: 615 × 348 pixels,
// without border, always on top, centred; the branding picture when given,
// else the program's own. It closes itself 2 seconds after the event loop
// starts.

#include <QSplashScreen>

class SplashScreen : public QSplashScreen {
    Q_OBJECT
public:
    static constexpr int kWidth = 615;
    static constexpr int kHeight = 348;
    static constexpr int kLifeMs = 2000;

    // picturePath: a picture to show instead of the built-in one (may be empty).
    explicit SplashScreen(const QString &picturePath = QString());

    // The built-in picture.
    static QPixmap builtInPicture();
};
