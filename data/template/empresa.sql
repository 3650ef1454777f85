-- File version and the company row of a new plan.
--
-- The program opens only plans of file version '3.0'; it writes its own
-- version into "Programa" every time it opens a plan.
INSERT INTO "Versión" ("Archivo", "Programa") VALUES ('3.0', NULL);

-- Plan-wide parameters with usual Spanish values; the new plan wizard asks
-- for the company's own. "Año" 0 is replaced by the current year when the
-- plan is opened. Percentages are percent numbers (21 means 21 %); margins
-- are millimetres. No company data: name, city, author and logo are empty.
INSERT INTO "Empresa" (
    "IdEmpresa", "Mes", "Año", "PagasExtra",
    "SSEmpresa", "IRPF", "ImpuestoSociedad", "GastosFinancieros", "IVA",
    "BeneficioRepartir", "EvoluciónSueldos",
    "PreciosPor", "VentasPor",
    "MarIzq", "MarDer", "MarSup", "MarInf",
    "AutoEnc", "Indice", "Figuras")
VALUES (
    1, 1, 0, 2,
    30, 15, 25, 0, 21,
    0, 2,
    'G', '1',
    20, 20, 20, 20,
    1, 1, 0);
