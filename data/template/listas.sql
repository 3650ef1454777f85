-- Fixed lists of a new plan: periodicities, expense groups, financing types
-- and investment types.

-- How often an expense recurs. Row 1, the one-off expense (no period), is
-- given to every new expense and is the only one allowed for the
-- first-establishment expenses. The others use the periods the expense
-- calculation recognises: 7 or 15 days, 1, 2, 3 or 6 months, 1 year.
INSERT INTO "Periodicidad" ("IdPeriodicidad", "Nombre", "Dias", "Meses", "Años") VALUES
    (1, 'Pago único',  0, 0, 0),
    (2, 'Semanal',     7, 0, 0),
    (3, 'Quincenal',  15, 0, 0),
    (4, 'Mensual',     0, 1, 0),
    (5, 'Bimestral',   0, 2, 0),
    (6, 'Trimestral',  0, 3, 0),
    (7, 'Semestral',   0, 6, 0),
    (8, 'Anual',       0, 0, 1);

-- Expense groups. Group 1 holds the first-establishment expenses, which the
-- cash flows and the income statement treat apart; it cannot be edited.
INSERT INTO "GrupoGasto" ("IdGrupoGasto", "Nombre") VALUES
    (1, 'Gastos de primer establecimiento'),
    (2, 'Arrendamientos'),
    (3, 'Suministros'),
    (4, 'Servicios profesionales'),
    (5, 'Publicidad y promoción'),
    (6, 'Seguros'),
    (7, 'Tributos'),
    (8, 'Otros gastos');

-- Financing types: 1 loans (with term, interest and instalment), 2 capital
-- contributions of the owners, 3 capital subsidies. The three cannot be
-- edited or deleted.
INSERT INTO "TipoFinanciación" ("IdTipoFinanciación", "Nombre") VALUES
    (1, 'Financiación terceros'),
    (2, 'Aportación de capital'),
    (3, 'Subvenciones');

-- Investment types. Type 3, deposits and guarantees, is recovered when the
-- contract ends: it stays out of the investment listing and of the monthly
-- investment totals, though the balance sheet and the cash flows count it.
INSERT INTO "TipoInversión" ("IdTipoInversión", "Nombre") VALUES
    (1, 'Inmovilizado material'),
    (2, 'Inmovilizado inmaterial'),
    (3, 'Fianzas y depósitos'),
    (4, 'Inmovilizado financiero');
