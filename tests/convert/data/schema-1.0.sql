-- How a plan database of file version 1.0 differs from the current schema.
-- Run after data/schema.sql on an empty database, it leaves the tables of a
-- version 1.0 plan: the tables and columns that later versions removed are
-- back, those they added are gone.
--
--  - Empresa has its logo in "Logo" and none of the page settings, the logo
--    columns or "VentasPor";
--  - Venta has no plan year "Año" (all sales are of year 1);
--  - Capítulo keeps its text as RTF in the memo "Texto";
--  - ChartType has a unique "Title" and only the kind and the 3-D switch;
--  - there are no table styles (TableType);
--  - Config, Gráfico and Tabla still exist.

DROP TABLE "Empresa";
CREATE TABLE "Empresa" (
    "IdEmpresa"          INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"             TEXT(50),
    "Título"             TEXT(50),
    "Autor"              TEXT(50),
    "Mes"                BYTE,
    "Año"                SMALLINT,
    "Ciudad"             TEXT(50),
    "PagasExtra"         SMALLINT,
    "SSEmpresa"          DOUBLE,
    "IRPF"               DOUBLE,
    "ImpuestoSociedad"   DOUBLE,
    "GastosFinancieros"  DOUBLE,
    "IVA"                DOUBLE,
    "BeneficioRepartir"  DOUBLE,
    "EvoluciónSueldos"   DOUBLE,
    "PreciosPor"         TEXT(1),
    "Descripción"        TEXT,
    "Logo"               OLEOBJECT
);

DROP INDEX "ixVentaProductoAño";
DROP TABLE "Venta";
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
    "Mes12"       INTEGER
);

DROP TABLE "Capítulo";
CREATE TABLE "Capítulo" (
    "IdCapítulo"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "Capítulo"        SMALLINT,
    "SubCapítulo"     SMALLINT,
    "SubSubCapítulo"  SMALLINT,
    "Título"          TEXT(50),
    "Texto"           TEXT,         -- RTF
    "Página"          SMALLINT,
    "Tipo"            SMALLINT,
    "AyudaRápida"     INTEGER
);

DROP TABLE "ChartType";
CREATE TABLE "ChartType" (
    "IdChartType"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Title"        TEXT(60),
    "ChartType"    INTEGER,
    "3D"           YESNO
);
CREATE UNIQUE INDEX "ChartTypeTitle" ON "ChartType" ("Title");

DROP TABLE "TableType";

CREATE TABLE "Config" (
    "IdConfig"  INTEGER PRIMARY KEY AUTOINCREMENT,
    "Nombre"    TEXT(50),
    "Valor"     TEXT(255)
);

CREATE TABLE "Gráfico" (
    "IdGráfico"    INTEGER PRIMARY KEY AUTOINCREMENT,
    "IdChartType"  INTEGER,
    "Imagen"       OLEOBJECT
);

CREATE TABLE "Tabla" (
    "IdTabla"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "Título"       TEXT(60),
    "Datos"        OLEOBJECT
);
