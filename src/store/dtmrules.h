#pragma once
// TDtmRules: the data-entry rules of the plan, attached to the events of the
// data sets of the data module.
//
// Constructing an instance attaches every rule: defaults of new rows, the
// positions of new rows of the ordered lists, the year of new growth rows,
// the guards of the fixed rows (expense group 1, the three fixed financing
// types), the unique non-empty names of products, segments, channels and
// zones, the month limit of financing and investments, the loan instalment,
// the cascades that delete dependent rows, the chapters owned by segments,
// products and channels, and the marking of the plan as modified after every
// post and delete. Destroying it detaches them again (in either order with
// the data module). One instance lives with the data module. The rules
// listen to the events they need (BeforeInsert, OnNewRecord, BeforeEdit,
// BeforePost, AfterPost, BeforeDelete, AfterDelete and the OnValidate of
// Gasto.IdPeriodicidad and Inversión.FormaPago) beside any other listener:
// made before the screens, the rules run before a screen's own listeners.
//
// A refusal shows its warning through the data module's boxes (Tdtm::messages:
// "Atención", warning icon, OK)
// and throws EAbort, which leaves the data set exactly as it was before the
// refused insert, edit, post, delete or field change. A growth row beyond
// year 5 is refused without a message. A FormaPago below 1 is an error, not
// a refusal: EOrvalia "Este campo no puede tener valor cero".
//
// Cascades disable the controls of the data sets they walk and put the
// current row back afterwards (the first row when it no longer exists). They
// run inside the delete that starts them, which is one transaction with them
// (TDataSet::Delete): when a step or the row's own delete fails, nothing is
// deleted and the data sets the cascade walked read the plan again.

#include "tdataset.h"

#include <functional>
#include <initializer_list>

class Tdtm;

class TDtmRules { // data-entry rules of the data module's data sets
public:
    explicit TDtmRules(Tdtm &dtm);
    ~TDtmRules();
    TDtmRules(const TDtmRules &) = delete;
    TDtmRules &operator=(const TDtmRules &) = delete;

    Tdtm &dtm() const { return m_dtm; }

    // Sets the plan-modified flag; unless the data set is tblChartType,
    // tblTableType, tblCapitulo, tblVersion or tblFont, also raises the data
    // module's TablesStale, so that the financial tables are
    // generated again before they are next shown.
    void MarkPlanModified(TDataSet &dataSet);
    // Posts every data set of the data module that is being edited or
    // inserted. A post that fails shows the error box with the error's
    // message ("Operation aborted" after a rule's own warning) and leaves
    // that data set in its editing state; the others are still posted.
    // Throws nothing.
    void PostPendingEdits();
    // True when no data set of the data module is being edited or inserted.
    bool NoPendingEdits() const;
    // Goes to the first row and deletes rows until the data set is empty
    // (for a detail: the rows of the master's current row), each through the
    // data set's own delete rules. Throws what a delete throws.
    static void DeleteAllRows(TDataSet &dataSet);

    // Raised when a Precio row is posted or deleted; cleared by the main
    // window once the sales rows are brought in line with the prices.
    bool PricesChanged = false;
    // Raised when the rules create, update or delete a chapter; cleared by
    // the writing page once it has rebuilt its tree.
    bool ChaptersChanged = false;

    // Position of the next new row of an ordered list and plan year of the
    // next new growth row, computed just before the insert.
    int NextOrden = 0;
    int NextYear = 0;

private:
    void attachCommon();
    void attachLists();
    void attachPrices();
    void attachSales();
    void attachExpenses();
    void attachFinancing();
    void attachStaff();
    void attachGrowth(TDataSet &growth, bool pricePercentages);

    void computeNextOrden(TDataSet &list);
    // Refuses (warning, EAbort) a name of blanks only, or a name another row of the
    // list already has, compared trimmed and without regard to case and
    // accents: the financial tables must tell every entry apart.
    void checkListName(TDataSet &list);
    void computeNextYear(TDataSet &growth);
    void updateOwnChapter(TDataSet &list);
    void deleteOwnChapter(TDataSet &list);
    void deleteProductRows(TDataSet &detail, const QVariant &idProducto);
    void beforePostFinanciacion(TDataSet &financing);
    void copyCompanyVat(TDataSet &dataSet, const QString &field);

    // Attaches one rule to an event for the life of the rules.
    void on(TDataSet::Event &event, TDataSet::Event::Listener listener);
    // The listener, showing a refusal's warning through the data module's
    // boxes before the refusal goes on as EAbort.
    template <typename Sender>
    std::function<void(Sender &)> warned(std::function<void(Sender &)> listener);

    Tdtm &m_dtm;
    std::vector<TDataSet *> m_attached;
    std::vector<Subscription> m_subscriptions;
};
