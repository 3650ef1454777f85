#pragma once
// The insert dialogs of the writing page:
// - TfrmInsertTable "Insertar tabla de datos": the tables of the catalogue
//   with IsTable set, in catalogue order, and a read-only preview of the one
//   selected rendered with its style;
// - TfrmInsertChart "Insertar gráfico de datos": the tables with IsChart
//   set and a preview of the chart (no legend).
// "Aceptar" or a double click renders the selection at the caret of the
// target editor (named "Tabla"/"Grafico" + Id) and closes; "Cancelar" closes
// without inserting. The catalogue, the style data sets, the style sheet and
// the target are not owned and must outlive the dialog.

#include <QDialog>
#include <QList>

class QListWidget;
class QTextEdit;
class TDataSet;
class TTablasMgr;
class TChartView;
class TTextStyleSheet;

class TfrmInsertObject : public QDialog {
    Q_OBJECT
public:
    QListWidget *List() const { return m_list; }
    // Catalogue positions of the entries of the list.
    const QList<int> &Positions() const { return m_positions; }
    // Shows the preview of the entry at row.
    virtual void ShowPreview(int row) = 0;
    // Inserts the selected entry into the target and accepts the dialog.
    void InsertSelected();

protected:
    TfrmInsertObject(const TTablasMgr &mgr, QTextEdit *target, bool charts, QWidget *parent);
    // Builds the dialog around the preview widget (called by subclasses).
    void setUp(const QString &caption, const QString &label, QWidget *preview);
    virtual void insertAt(int position) = 0;

    const TTablasMgr &m_mgr;
    QTextEdit *m_target;
    QListWidget *m_list = nullptr;
    QList<int> m_positions;
};

class TfrmInsertTable : public TfrmInsertObject {
    Q_OBJECT
public:
    TfrmInsertTable(const TTablasMgr &mgr, const TDataSet &tableType, TTextStyleSheet &sheet,
                    QTextEdit *target, QWidget *parent = nullptr);
    void ShowPreview(int row) override;
    QTextEdit *Preview() const { return m_preview; }

private:
    void insertAt(int position) override;
    const TDataSet &m_tableType;
    TTextStyleSheet &m_sheet;
    QTextEdit *m_preview;
};

class TfrmInsertChart : public TfrmInsertObject {
    Q_OBJECT
public:
    TfrmInsertChart(const TTablasMgr &mgr, const TDataSet &chartType, QTextEdit *target,
                    QWidget *parent = nullptr);
    void ShowPreview(int row) override;
    TChartView *Preview() const { return m_preview; }

private:
    void insertAt(int position) override;
    const TDataSet &m_chartType;
    TChartView *m_preview;
};
