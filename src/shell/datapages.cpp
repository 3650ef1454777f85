/*
 * Supplies the seven data-tab captions, with an empty string outside 0..6, and creates one empty
 * placeholder widget per index, named after that index.
 */
#include "datapages.h"

#include <QWidget>

namespace DataPages {

QString caption(int index)
{
    static const char *const captions[kCount] = {"Datos básicos", "Precios",    "Ventas",
                                                 "Gastos",        "Personal",   "Inversión",
                                                 "Financiación"};
    return index >= 0 && index < kCount ? QString::fromUtf8(captions[index]) : QString();
}

QWidget *CreateDataPage(int index, QWidget *parent)
{
    // The index is not checked: 9 gives dataPage9.
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("dataPage%1").arg(index));
    return page;
}

} // namespace DataPages
