-- The rows of the version 2.0 test plan beyond the sample company's data
-- (which the tests copy in first): the file version and styles carrying the
-- titles of version 2, some of which name no financial table.

INSERT INTO "Versión" ("Archivo", "Programa") VALUES ('2.0', '2.0.1.3');

INSERT INTO "TableType" ("IdTableType", "Title", "Color", "Font", "Size", "Bold") VALUES
    (1, 'Cuenta de Resultados', 255, 'Arial', 10, 1),
    (2, 'Ventas totales', 65280, 'Arial', 9, 0),
    (3, 'Análisis de Ratios', 16711680, 'Tahoma', 8, 0),
    (4, 'Activo', 0, 'Arial', 10, 0);

INSERT INTO "ChartType" ("IdChartType", "Title", "ChartType", "3D", "BarType", "BarStyle", "Orthogonal",
                         "Rotation", "Elevation", "Perspective", "Legend", "Grid") VALUES
    (1, 'Ventas totales', 0, 1, 0, 2, 1, 360, 360, 15, 1, 1),
    (2, 'Cuenta de Resultados', 3, 0, 0, 0, 1, 360, 360, 15, 1, 1),
    (3, 'Valoración del Mercado', 4, 1, 1, 0, 1, 350, 340, 20, 2, 0);
