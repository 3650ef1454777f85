-- The rows of the version 1.0 test plan beyond the sample company's data
-- (which the tests copy in first): the file version, the chart styles of
-- that version, RTF chapter texts, an old logo and the settings tables that
-- version 2.0 drops.

INSERT INTO "Versión" ("Archivo", "Programa") VALUES ('1.0', '1.2.0.7');

UPDATE "Empresa" SET "Logo" = X'424D00';

-- Chart kinds 5 and 6 were bar charts with a bar style of their own.
INSERT INTO "ChartType" ("IdChartType", "Title", "ChartType", "3D") VALUES
    (1, 'Previsiones de Ventas Mensuales - Primer Año (en unidades)', 1, 1),
    (2, 'Ventas totales', 5, 0),
    (3, 'Activo', 6, 1),
    (4, 'Gráfico propio', 2, 0);

-- RTF of the old editor, with an accented word in a code page escape and
-- one in a Unicode escape.
UPDATE "Capítulo" SET "Texto" =
    '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Resumen del plan de Tarvo Moda: '
    || 'moda femenina hecha en Valencia.\par Segunda l\''ednea con \u241?and\''fa.\par}'
WHERE "IdCapítulo" = 1;
UPDATE "Capítulo" SET "Texto" = 'esto no es RTF' WHERE "IdCapítulo" = 2;
-- A memo read from the old engine holds characters, not code page bytes.
UPDATE "Capítulo" SET "Texto" = '{\rtf1\ansi Campaña de otoño\par}' WHERE "IdCapítulo" = 4;

INSERT INTO "Config" ("Nombre", "Valor") VALUES ('Moneda', 'EUR');
INSERT INTO "Gráfico" ("IdChartType", "Imagen") VALUES (1, X'00');
INSERT INTO "Tabla" ("Título", "Datos") VALUES ('Activo', X'00');
