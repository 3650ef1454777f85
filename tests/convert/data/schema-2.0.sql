-- How a plan database of file version 2.0 differs from the current schema.
-- Run after data/schema.sql on an empty database, it leaves the tables of a
-- new version 2.0 plan:
--
--  - Empresa has no sales entry mode "VentasPor";
--  - Venta has no plan year "Año";
--  - table and chart styles are numbered automatically and carry a unique
--    "Title"; table styles have no "AutoWidth".

ALTER TABLE "Empresa" DROP COLUMN "VentasPor";

DROP INDEX "ixVentaProductoAño";
ALTER TABLE "Venta" DROP COLUMN "Año";

DROP TABLE "TableType";
CREATE TABLE "TableType" (
    "IdTableType"    INTEGER PRIMARY KEY AUTOINCREMENT,
    "Title"          TEXT(60),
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
    "StrikeOut"      YESNO
);
CREATE UNIQUE INDEX "TableTypeTitle" ON "TableType" ("Title");

DROP TABLE "ChartType";
CREATE TABLE "ChartType" (
    "IdChartType"   INTEGER PRIMARY KEY AUTOINCREMENT,
    "Title"         TEXT(60),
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
CREATE UNIQUE INDEX "ChartTypeTitle" ON "ChartType" ("Title");
