#pragma once
// The seven data-entry pages of the "Datos" page of the main window, in
// order: "Datos básicos", "Precios", "Ventas", "Gastos", "Personal",
// "Inversión", "Financiación".
//
// Every page is a self-contained widget over the data sets of the data
// module; its grids edit the data sets directly, so the data-entry rules
// apply to every post. A page learns that it is shown or hidden from its own
// show and hide events (the page control shows one page at a time); what
// follows the current row only while shown (the information boxes, the
// captions with the current name) starts and stops there. Pages observe the
// company row, so a plan opened or closed updates them by itself.

#include "event.h"
#include "pricesales.h"
#include "tfrmtablegrid.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class Tdtm;
class TDtmRules;

// What the pages need, owned by the main window; lives as long as the pages.
struct DataEntryContext {
    Tdtm &dtm;
    TDtmRules &rules;
    IStatusReport &status;
    TPriceSales &prices;
};

// Calls a function on every notification of a data set.
class DataSetWatcher : public IDataSetObserver {
public:
    using Handler = std::function<void(bool rowsOrState)>;
    DataSetWatcher(TDataSet &dataSet, Handler handler);
    ~DataSetWatcher() override;
    DataSetWatcher(const DataSetWatcher &) = delete;
    DataSetWatcher &operator=(const DataSetWatcher &) = delete;
    void dataSetChanged(TDataSet *) override { m_handler(true); }
    void recordChanged(TDataSet *, TField *) override { m_handler(false); }
    void scrolled(TDataSet *) override { m_handler(true); }
    void stateChanged(TDataSet *) override { m_handler(true); }

private:
    TDataSet &m_dataSet;
    Handler m_handler;
};

// Base of the pages: tag (quick-help line), help context and caption.
class TDataEntryPage : public QWidget {
    Q_OBJECT
public:
    TDataEntryPage(DataEntryContext &context, int tag, const QString &caption, QWidget *parent);
    int tag() const { return m_tag; }
    int helpContext() const { return 5100 + m_tag; }
    const QString &caption() const { return m_caption; }
    bool isShown() const { return m_shown; }
    // The grid that takes the focus when the page is entered.
    virtual DataSetGrid *firstGrid() const = 0;
    // The plan changed under the shown page (an undo or a redo): it shows the
    // plan again as when it is entered. Does nothing while hidden.
    void showPlanAgain()
    {
        if (m_shown)
            guarded([this] { pageShown(); });
    }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    virtual void pageShown() {}
    virtual void pageHidden() {}
    // Runs an action of the page; refusals are silent, errors show the box.
    static void guarded(const std::function<void()> &action);

    DataEntryContext &m_ctx;

private:
    int m_tag;
    QString m_caption;
    bool m_shown = false;
};

class TfrmDatosBasicos : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmDatosBasicos(DataEntryContext &context, QWidget *parent = nullptr);
    DataSetGrid *firstGrid() const override { return segmentos->grid(); }
    TfrmTableGrid *segmentos, *productos, *canales, *zonas;
};

class TfrmPrecios : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmPrecios(DataEntryContext &context, QWidget *parent = nullptr);
    ~TfrmPrecios() override;
    DataSetGrid *firstGrid() const override { return precios->grid(); }

    // The user chose the dimension (0 "G", 1 "S", 2 "C", 3 "Z").
    void chooseDimension(int index);
    void generateCombinations();
    void refreshSummary();
    // Shows the dimension's columns and captions; enables the choices.
    void applyDimension();

    QButtonGroup *dimension;
    QRadioButton *dimensionButtons[4];
    QPushButton *btnGenerar;
    DataGridBox *precios, *costes, *evolucion;
    QGroupBox *informacion;
    QLabel *lblCostes, *lblMargen, *lblPVP, *lblIVA, *lblPVPIVA;
    QLabel *costesValue, *margenValue, *pvpValue, *ivaValue, *pvpIvaValue;

protected:
    void pageShown() override;
    void pageHidden() override;

private:
    DataSetWatcher m_companyWatch, m_priceWatch;
    Subscription m_costPosted; // the page's own listener to posts of cost rows
    bool m_summaryFilled = false;
};

class TfrmVentas : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmVentas(DataEntryContext &context, QWidget *parent = nullptr);
    DataSetGrid *firstGrid() const override { return ventas->grid(); }

    void chooseYear(int index);       // 0 "Primer año" … 4 "Quinto año"
    void chooseEntryMode(int index);  // 0 "Solo el primer año", 1 "Los cinco años manualmente"
    void refreshSummary();
    void applyDimension();
    // The month columns' common header.
    QString monthHeader() const;

    QGroupBox *entryBox, *yearBox;
    QButtonGroup *entryMode, *year;
    DataGridBox *ventas, *evolucion;
    QGroupBox *informacion;
    QLabel *pvpValue, *totalMesValue, *totalAnoValue, *unidadesValue;

protected:
    void pageShown() override;
    void pageHidden() override;

private:
    void yearRule();
    int monthColumn() const;
    DataSetWatcher m_companyWatch, m_salesWatch;
    bool m_refreshing = false;
};

class TfrmGastos : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmGastos(DataEntryContext &context, QWidget *parent = nullptr);
    DataSetGrid *firstGrid() const override { return grupos->grid(); }
    DataGridBox *grupos, *gastos, *evolucion;

protected:
    void pageShown() override { updateCaption(); }

private:
    void updateCaption();
    DataSetWatcher m_watch;
};

class TfrmPersonal : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmPersonal(DataEntryContext &context, QWidget *parent = nullptr);
    DataSetGrid *firstGrid() const override { return departamentos->grid(); }
    DataGridBox *departamentos, *posiciones, *personal, *evolucion;

protected:
    void pageShown() override { updateCaptions(); }

private:
    void updateCaptions();
    DataSetWatcher m_watch;
};

class TfrmInversion : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmInversion(DataEntryContext &context, QWidget *parent = nullptr);
    DataSetGrid *firstGrid() const override { return inversion->grid(); }
    DataGridBox *inversion;
};

class TfrmFinanciacion : public TDataEntryPage {
    Q_OBJECT
public:
    TfrmFinanciacion(DataEntryContext &context, QWidget *parent = nullptr);
    DataSetGrid *firstGrid() const override { return financiacion->grid(); }
    DataGridBox *financiacion;
};

// The number of data-entry pages.
constexpr int DataEntryPageCount = 7;
// Creates data-entry page index (0..6, in the order above); nullptr for any
// other index. The page is owned by parent.
TDataEntryPage *CreateDataEntryPage(int index, DataEntryContext &context, QWidget *parent = nullptr);
