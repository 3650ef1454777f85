#pragma once
// PendingPageNote: what a page of the main window shows while it is not
// built yet: a short note, centred, that the page is coming. The main window
// shows the same note as the quick-help line of such a page, so that no line
// describes what is not there. A page that is built replaces the note.

#include <QWidget>

class PendingPageNote : public QWidget {
    Q_OBJECT
public:
    explicit PendingPageNote(QWidget *parent = nullptr);

    static QString text();
    // The note on a page (the page itself or one of its children), or null.
    static const PendingPageNote *on(const QWidget *page);
};
