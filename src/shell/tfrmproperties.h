#pragma once
// TfrmProperties: "Propiedades del plan", the company row and the report
// settings of the open plan, in three tabs.
//
// "Empresa": company data, rates, the discount rate of the return on the
// investment (a plan setting, stored only when changed; a change marks the
// plan modified and the tables stale) and the logo (warned about over 1000
// pixels). "Informe": title, description, author, the six report fonts
// ("Cambiar tipo de letra" stores the chosen font in its Font row at once:
// a later cancel does not undo it) and the margins, 10 to 50 mm. "Diseño":
// the automatic header and footer, the two indexes and the header and
// footer documents, editable only while the automatic header and footer is
// off. The company row is in edit mode while the dialog is open; "Aceptar"
// stores it (a store that fails keeps the dialog open, without a message);
// any other way out cancels the edit.

#include <QDialog>
#include <QFont>
#include <functional>

class FieldEditors;
class LogoBox;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class Tdtm;

class TfrmProperties : public QDialog {
    Q_OBJECT
public:
    // A font with its colour, as a Font row holds it.
    struct ReportFont {
        QFont font;
        QColor color;
    };
    // Asks the user for a font; false when cancelled.
    using FontChooser = std::function<bool(QWidget *parent, ReportFont &font)>;
    using HelpOpener = std::function<void(int topic)>;

    TfrmProperties(Tdtm &dtm, QWidget *parent = nullptr);
    ~TfrmProperties() override;

    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void setHelpOpener(HelpOpener opener) { m_openHelp = std::move(opener); }

    QTabWidget *tabs() const { return m_tabs; }
    LogoBox *logoBox() const { return m_logo; }
    QListWidget *fontList() const { return m_fontList; }
    QSpinBox *margin(int index) const { return m_margins[index]; } // left, right, top, bottom
    QTextEdit *headerEditor() const { return m_header; }
    QTextEdit *footerEditor() const { return m_footer; }
    QCheckBox *autoHeaderBox() const { return m_autoHeader; }
    // The report's options kept in the plan settings (off by default).
    QCheckBox *contentsFirstBox() const { return m_contentsFirst; }
    QCheckBox *skipEmptyChaptersBox() const { return m_skipEmpty; }
    // "Incluir la revisión del plan como anexo" (the plan setting
    // PlanSettings::kReportReviewAnnex), stored on "Aceptar".
    QCheckBox *reviewAnnexBox() const { return m_reviewAnnex; }
    QLabel *fontSample() const { return m_sample; }
    QDoubleSpinBox *discountRate() const { return m_discountRate; } // percent

    // "Cambiar tipo de letra" for the font selected in the list.
    void ChangeFont();
    // "Aceptar": true when the row was stored and the dialog closed.
    bool Confirm();
    void reject() override;

    // The Font row with IdFont id as a font; Arial 10 black when missing.
    static ReportFont ReadFont(Tdtm &dtm, int id);

private:
    QWidget *companyTab();
    QWidget *reportTab();
    QWidget *designTab();
    void selectFont(int row);
    void applyHeaderFont();
    void enableHeaderEditors();
    void loadDocument(QTextEdit *editor, const QString &field);

    Tdtm &m_dtm;
    FieldEditors *m_editors;
    FontChooser m_chooseFont;
    HelpOpener m_openHelp;
    QTabWidget *m_tabs = nullptr;
    QCheckBox *m_reviewAnnex = nullptr;
    LogoBox *m_logo = nullptr;
    QListWidget *m_fontList = nullptr;
    QLabel *m_sample = nullptr;
    QSpinBox *m_margins[4] = {};
    QDoubleSpinBox *m_discountRate = nullptr;
    double m_storedDiscountRate = 0; // percent, as shown when the dialog opened
    int m_storedMargins[4] = {};
    QCheckBox *m_autoHeader = nullptr;
    QCheckBox *m_contentsFirst = nullptr;
    QCheckBox *m_skipEmpty = nullptr;
    QTextEdit *m_header = nullptr;
    QTextEdit *m_footer = nullptr;
    QLabel *m_headerLabel = nullptr;
    QLabel *m_footerLabel = nullptr;
    bool m_closing = false;
};
