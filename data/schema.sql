-- Tables of a plan database.
--
-- Declared types keep the plan's own type names so that the declared type
-- tells the program what a column holds:
--   CURRENCY   money, an INTEGER count of ten-thousandths (1032.7972 -> 10327972)
--   DOUBLE     floating point; percentages as percent numbers (21 means 21 %)
--   INTEGER, SMALLINT, BYTE   whole numbers
--   YESNO      0 or 1
--   TEXT(n)    text of at most n characters (the data-set layer checks n)
--   TEXT       unbounded text (a memo); never declared MEMO, which would give
--              the column numeric affinity and turn '0123' into 123
--   OLEOBJECT  bytes (pictures, rich-text documents)
-- Empty values are NULL. Keys written as INTEGER PRIMARY KEY AUTOINCREMENT are
-- assigned by the store on insert and never reused.
--
-- Relations between the tables are kept by the program's data-entry rules;
-- the store neither cascades nor checks them.
--
-- Identifiers are always double-quoted; the connection reads a double-quoted
-- word as an identifier only, so string literals use single quotes.

-- File format version of the plan and the version of the program that last
-- opened it. One row.
CREATE TABLE "Versión" (
    "Archivo"   TEXT(10),
    "Programa"  TEXT(10)
);

-- The company and the plan-wide parameters. One row.
CREATE TABLE "Empresa" (
    "IdEmpresa"          INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"             TEXT(50),
    "Título"             TEXT(50),
    "Autor"              TEXT(50),
    "Mes"                BYTE,          -- calendar month of plan month 1
    "Año"                SMALLINT,      -- calendar year of plan month 1; 0 = year of first opening
    "Ciudad"             TEXT(50),
    "PagasExtra"         SMALLINT,
    "SSEmpresa"          DOUBLE,
    "IRPF"               DOUBLE,
    "ImpuestoSociedad"   DOUBLE,
    "GastosFinancieros"  DOUBLE,
    "IVA"                DOUBLE,
    "BeneficioRepartir"  DOUBLE,
    "EvoluciónSueldos"   DOUBLE,
    "PreciosPor"         TEXT(1),       -- 'G', 'S', 'C' or 'Z'
    "Descripción"        TEXT,          -- memo
    "MarIzq"             INTEGER,       -- document margins in millimetres
    "MarDer"             INTEGER,
    "MarSup"             INTEGER,
    "MarInf"             INTEGER,
    "AutoEnc"            YESNO,
    "Encabezado"         OLEOBJECT,
    "Pie"                OLEOBJECT,
    "Indice"             YESNO,
    "Figuras"            YESNO,
    "Logotipo"           OLEOBJECT,
    "LogotipoExt"        TEXT(5),
    "VentasPor"          TEXT(1)        -- '1' or '5'
);

-- Market segments.
CREATE TABLE "Segmento" (
    "IdSegmento"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"      TEXT(50),
    "Valor"       CURRENCY,
    "VarAnual"    DOUBLE,
    "IdCapítulo"  INTEGER,
    "Orden"       SMALLINT
);

-- Products to sell.
CREATE TABLE "Producto" (
    "IdProducto"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"      TEXT(50),
    "Valor"       CURRENCY,
    "VarAnual"    DOUBLE,
    "IdCapítulo"  INTEGER,
    "Orden"       SMALLINT
);

-- Sales channels.
CREATE TABLE "Canal" (
    "IdCanal"     INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"      TEXT(50),
    "IdCapítulo"  INTEGER,
    "Orden"       SMALLINT
);

-- Sales zones.
CREATE TABLE "Zona" (
    "IdZona"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"  TEXT(50),
    "Orden"   SMALLINT
);

-- Prices of a product, or of a product and a member of the price breakdown.
CREATE TABLE "Precio" (
    "IdPrecio"       INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdProducto"     INTEGER,
    "IdCanal"        INTEGER,
    "IdZona"         INTEGER,
    "IdSegmento"     INTEGER,
    "Compra"         CURRENCY,
    "Venta"          CURRENCY,
    "IVA"            DOUBLE,
    "StockInicial"   INTEGER,
    "PeriodoPago"    SMALLINT,      -- days
    "PeriodoCobro"   SMALLINT,      -- days
    "PerMedAlmacen"  SMALLINT       -- days
);

-- Additional unit costs of a price row.
CREATE TABLE "Coste" (
    "IdCoste"   INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdPrecio"  INTEGER,
    "Nombre"    TEXT(50),
    "Importe"   CURRENCY
);

-- Change of sale price and gross margin of a price row in plan years 2 to 5.
CREATE TABLE "EvoluciónPrecio" (
    "IdEvoluciónPrecio"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdPrecio"               INTEGER,
    "Año"                    SMALLINT,
    "Procentaje"             DOUBLE,
    "PorcentajeMargenBruto"  DOUBLE
);

-- Units sold per month of one plan year.
CREATE TABLE "Venta" (
    "IdVenta"     INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdProducto"  INTEGER,
    "IdCanal"     INTEGER,
    "IdZona"      INTEGER,
    "IdSegmento"  INTEGER,
    "Mes1"        INTEGER,
    "Mes2"        INTEGER,
    "Mes3"        INTEGER,
    "Mes4"        INTEGER,
    "Mes5"        INTEGER,
    "Mes6"        INTEGER,
    "Mes7"        INTEGER,
    "Mes8"        INTEGER,
    "Mes9"        INTEGER,
    "Mes10"       INTEGER,
    "Mes11"       INTEGER,
    "Mes12"       INTEGER,
    "Año"         INTEGER       -- plan year 1 to 5
);

-- Growth of the units of a sales row in plan years 2 to 5.
CREATE TABLE "EvoluciónVenta" (
    "IdEvoluciónVenta"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdVenta"           INTEGER,
    "Año"               SMALLINT,
    "Porcentaje"        DOUBLE
);

-- Expense groups; group 1 holds the first-establishment expenses.
CREATE TABLE "GrupoGasto" (
    "IdGrupoGasto"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"        TEXT(50)
);

-- Expenses.
CREATE TABLE "Gasto" (
    "IdGasto"         INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdGrupoGasto"    INTEGER,
    "IdPeriodicidad"  INTEGER,
    "Nombre"          TEXT(50),
    "Importe"         CURRENCY,
    "IVA"             DOUBLE,
    "PlazoPago"       INTEGER       -- days
);

-- How often an expense recurs; periodicity 1 is the one-off expense.
CREATE TABLE "Periodicidad" (
    "IdPeriodicidad"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"          TEXT(50),
    "Dias"            INTEGER,
    "Meses"           INTEGER,
    "Años"            INTEGER
);

-- Growth of an expense in plan years 2 to 5.
CREATE TABLE "EvoluciónGasto" (
    "IdEvoluciónGasto"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdGasto"           INTEGER,
    "Año"               SMALLINT,
    "Porcentaje"        DOUBLE
);

-- Financing items: loans, capital contributions, subsidies.
CREATE TABLE "Financiación" (
    "IdFinanciación"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdTipoFinanciación"  INTEGER,
    "Concepto"            TEXT(50),
    "Importe"             CURRENCY,
    "Mes"                 SMALLINT,     -- plan month 1 to 60
    "Plazo"               SMALLINT,     -- months, loans only
    "Interés"             DOUBLE,       -- loans only
    "Cuota"               CURRENCY      -- monthly instalment, loans only
);

-- Financing types; 1 loans, 2 capital contributions, 3 subsidies.
CREATE TABLE "TipoFinanciación" (
    "IdTipoFinanciación"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"              TEXT(50)
);

-- Investments.
CREATE TABLE "Inversión" (
    "IdInversión"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdFinanciación"   INTEGER,
    "IdTipoInversión"  INTEGER,
    "Concepto"         TEXT(50),
    "Importe"          CURRENCY,
    "IVA"              DOUBLE,
    "Mes"              SMALLINT,    -- plan month 1 to 60
    "FormaPago"        INTEGER,     -- number of monthly payments
    "Amortización"     DOUBLE       -- yearly depreciation rate
);

-- Investment types; type 3 (deposits and guarantees) stays out of the
-- investment listing.
CREATE TABLE "TipoInversión" (
    "IdTipoInversión"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"           TEXT(30)
);

-- Departments of the staff.
CREATE TABLE "Departamento" (
    "IdDepartamento"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"          TEXT(50)
);

-- Job positions of a department. The key is assigned by the store on insert.
CREATE TABLE "Posición" (
    "IdPosición"      INTEGER PRIMARY KEY,
    "IdDepartamento"  INTEGER,
    "Nombre"          TEXT(50),
    "SueldoBruto"     CURRENCY      -- gross monthly salary
);

-- Head count per position and month of the first plan year.
CREATE TABLE "Personal" (
    "IdPersonal"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdDepartamento"  INTEGER,
    "IdPosición"      INTEGER,
    "Mes1"            SMALLINT,
    "Mes2"            SMALLINT,
    "Mes3"            SMALLINT,
    "Mes4"            SMALLINT,
    "Mes5"            SMALLINT,
    "Mes6"            SMALLINT,
    "Mes7"            SMALLINT,
    "Mes8"            SMALLINT,
    "Mes9"            SMALLINT,
    "Mes10"           SMALLINT,
    "Mes11"           SMALLINT,
    "Mes12"           SMALLINT
);

-- Growth of a department's head count in plan years 2 to 5.
CREATE TABLE "EvoluciónPersonal" (
    "IdEvoluciónPersonal"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdDepartamento"       INTEGER,
    "Año"                  SMALLINT,
    "Porcentaje"           DOUBLE
);

-- Chapters of the plan document, an outline of up to three levels
-- (Capítulo, SubCapítulo, SubSubCapítulo; 0 below the chapter's level).
CREATE TABLE "Capítulo" (
    "IdCapítulo"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "Capítulo"        SMALLINT,
    "SubCapítulo"     SMALLINT,
    "SubSubCapítulo"  SMALLINT,
    "Título"          TEXT(50),
    "TextoRVF"        OLEOBJECT,    -- the chapter's text as a rich-text document
    "Página"          SMALLINT,
    "Tipo"            SMALLINT,
    "AyudaRápida"     INTEGER       -- line of the quick-help file shown for the chapter
);

-- Style of one financial table; the key is the table's catalogue identifier.
CREATE TABLE "TableType" (
    "IdTableType"    INTEGER PRIMARY KEY,
    "Color"          INTEGER,
    "ColorTotal"     INTEGER,
    "ColorSubtotal"  INTEGER,
    "ColorText"      INTEGER,
    "Borders"        YESNO,
    "ColorBorders"   INTEGER,
    "Font"           TEXT(50),
    "Size"           INTEGER,
    "Bold"           YESNO,
    "Italic"         YESNO,
    "Underline"      YESNO,
    "StrikeOut"      YESNO,
    "AutoWidth"      YESNO
);

-- Style of one chart; the key is the chart's catalogue identifier.
CREATE TABLE "ChartType" (
    "IdChartType"   INTEGER PRIMARY KEY,
    "ChartType"     INTEGER,
    "3D"            YESNO,
    "BarType"       INTEGER,
    "BarStyle"      INTEGER,
    "Orthogonal"    YESNO,
    "Rotation"      INTEGER,
    "Elevation"     INTEGER,
    "Perspective"   INTEGER,
    "Legend"        INTEGER,
    "Grid"          YESNO,
    "BackImage"     OLEOBJECT,
    "BackImageExt"  TEXT(5)
);

-- Fonts of the document text styles: row n sets text style n - 1.
CREATE TABLE "Font" (
    "IdFont"     INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name"       TEXT(50),
    "Size"       INTEGER,
    "Color"      INTEGER,
    "Bold"       YESNO,
    "Italic"     YESNO,
    "Underline"  YESNO,
    "StrikeOut"  YESNO
);

-- Indexes on the columns that link a row to its owner. The financial tables
-- read the plan owner by owner (the prices, sales and growth rows of each
-- product, the expenses of each group, the staff of each department); without
-- these every such read would scan its whole table.
CREATE INDEX "ixPrecioProducto"          ON "Precio" ("IdProducto");
CREATE INDEX "ixCostePrecio"             ON "Coste" ("IdPrecio");
CREATE INDEX "ixEvoluciónPrecioPrecio"   ON "EvoluciónPrecio" ("IdPrecio");
CREATE INDEX "ixVentaProductoAño"        ON "Venta" ("IdProducto", "Año");
CREATE INDEX "ixEvoluciónVentaVenta"     ON "EvoluciónVenta" ("IdVenta");
CREATE INDEX "ixGastoGrupo"              ON "Gasto" ("IdGrupoGasto");
CREATE INDEX "ixEvoluciónGastoGasto"     ON "EvoluciónGasto" ("IdGasto");
CREATE INDEX "ixPosiciónDepartamento"    ON "Posición" ("IdDepartamento");
CREATE INDEX "ixPersonalDepartamento"    ON "Personal" ("IdDepartamento");
CREATE INDEX "ixEvoluciónPersonalDepartamento" ON "EvoluciónPersonal" ("IdDepartamento");
