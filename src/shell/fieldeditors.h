#pragma once
// Plain editors bound to fields of a data set's current row: the company
// row that the new-plan wizard and the plan properties edit.
//
// The data set must be in edit mode while the editors commit (the dialogs
// put it there when they open). A line edit commits when editing finishes,
// a memo and the check boxes and month lists at each change. A number is
// read by the field from its text with the Spanish conventions; a value the
// field or a data-entry rule refuses shows its message (a rule's own
// warning, or the error box) and the editor shows the stored value again.
// load() shows the stored values in every editor.

#include <QList>
#include <QObject>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TDataSet;
class TField;

class FieldEditors : public QObject {
    Q_OBJECT
public:
    FieldEditors(TDataSet &dataSet, QObject *parent = nullptr);

    QLineEdit *lineEdit(const QString &field, QWidget *parent);
    QPlainTextEdit *memoEdit(const QString &field, QWidget *parent);
    QCheckBox *checkBox(const QString &field, const QString &caption, QWidget *parent);
    // "Enero" … "Diciembre"; the field holds the month's number (1 to 12).
    QComboBox *monthList(const QString &field, QWidget *parent);

    void load();
    // Commits what the line edits hold (a dialog confirmed while an edit
    // still has the focus).
    void commitAll();

    // The text an editor shows for a stored number: the decimal comma, no
    // grouping, no needless decimals.
    static QString numberText(const TField &field);

private:
    TField *field(const QString &name) const;
    // Runs a change of the row; a refusal or an error shows its message and
    // gives false.
    bool change(const std::function<void()> &action);

    TDataSet &m_dataSet;
    QList<std::function<void()>> m_loaders;
    QList<std::function<void()>> m_committers;
};

// The twelve month names, "Enero" first.
QStringList SpanishMonthNames();
