/*
 * Builds Qt editors bound through closures to named fields of one data set's current row: each
 * editor has a loader that shows the stored value and a write path that goes through change.
 * change puts the row back into Edit when it is in Browse, runs the write, and turns an EAbort or
 * EOrvalia into false after the message, so the caller can show the stored value again. load runs
 * every loader and commitAll every committer; only lineEdit registers a committer.
 */
#include "fieldeditors.h"

#include "errors.h"
#include "messages.h"
#include "numberinput.h"
#include "tdataset.h"
#include "tfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

QStringList SpanishMonthNames()
{
    return {QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
            QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
            QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
            QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
}

FieldEditors::FieldEditors(TDataSet &dataSet, QObject *parent)
    : QObject(parent), m_dataSet(dataSet)
{
}

TField *FieldEditors::field(const QString &name) const
{
    return m_dataSet.FieldByName(name);
}

bool FieldEditors::change(const std::function<void()> &action)
{
    try {
        // The dialogs hold the row in edit mode; a row stored meanwhile is
        // put back into it.
        if (m_dataSet.State() == TDataSetState::Browse)
            m_dataSet.Edit();
        action();
        return true;
    } catch (const EAbort &) {
        // The rule has shown its warning.
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    return false;
}

QString FieldEditors::numberText(const TField &field)
{
    if (field.isNull())
        return QString();
    if (!field.isNumeric())
        return field.asString();
    // Money fields are read with asMoney and other numbers with asFloat before numberEditText
    // formats them.
    return field.dataType() == TFieldType::Money ? numberEditText(field.asMoney())
                                                    : numberEditText(field.asFloat());
}

QLineEdit *FieldEditors::lineEdit(const QString &name, QWidget *parent)
{
    TField *f = field(name);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + name);
    // Only sized, non-numeric fields limit the length of what can be typed.
    if (f->size() > 0 && !f->isNumeric())
        edit->setMaxLength(f->size());
    auto load = [edit, f] {
        edit->setText(numberText(*f));
        // Clearing the modified flag keeps commit from writing back text that load just showed.
        edit->setModified(false);
    };
    auto commit = [this, edit, f, load] {
        // editingFinished also fires when the focus merely leaves, so an unchanged editor writes
        // nothing.
        if (!edit->isModified())
            return;
        const QString text = edit->text().trimmed();
        // Trimmed empty text stores null rather than an empty string.
        if (!change([&] { text.isEmpty() ? f->setNull() : f->setString(text); }))
            load();
        edit->setModified(false);
    };
    connect(edit, &QLineEdit::editingFinished, this, commit);
    m_loaders.append(load);
    m_committers.append(commit);
    return edit;
}

QPlainTextEdit *FieldEditors::memoEdit(const QString &name, QWidget *parent)
{
    TField *f = field(name);
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + name);
    edit->setTabChangesFocus(true);
    // textChanged fires for setPlainText as well as for typing; the shared flag, kept alive by
    // both closures, lets the handler skip writes caused by loading.
    auto loading = std::make_shared<bool>(false);
    m_loaders.append([edit, f, loading] {
        *loading = true;
        edit->setPlainText(f->asString());
        *loading = false;
    });
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, f, loading] {
        if (!*loading)
            change([&] { f->setString(edit->toPlainText()); });
    });
    return edit;
}

QCheckBox *FieldEditors::checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    TField *f = field(name);
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("chk") + name);
    m_loaders.append([box, f] {
        // Blocking signals keeps loading from firing toggled and writing the same value back.
        const QSignalBlocker block(box);
        box->setChecked(f->asBoolean());
    });
    connect(box, &QCheckBox::toggled, this, [this, box, f](bool on) {
        // When the write is refused the box is set back to the stored value, with signals blocked
        // so the reset writes nothing.
        if (!change([&] { f->setBoolean(on); })) {
            const QSignalBlocker block(box);
            box->setChecked(f->asBoolean());
        }
    });
    return box;
}

QComboBox *FieldEditors::monthList(const QString &name, QWidget *parent)
{
    TField *f = field(name);
    auto *list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("cb") + name);
    list->addItems(SpanishMonthNames());
    m_loaders.append([list, f] {
        const QSignalBlocker block(list);
        const int month = int(f->asInteger());
        // Any month outside 1 to 12, such as 0, selects the first name.
        list->setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : 0);
    });
    // activated fires only on the user's choice, not on the loader's setCurrentIndex; index 0
    // stores month 1.
    connect(list, &QComboBox::activated, this,
            [this, f](int index) { change([&] { f->setInteger(index + 1); }); });
    return list;
}

void FieldEditors::load()
{
    for (const auto &load : std::as_const(m_loaders))
        load();
}

void FieldEditors::commitAll()
{
    for (const auto &commit : std::as_const(m_committers))
        commit();
}
