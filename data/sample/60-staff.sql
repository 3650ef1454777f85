-- Tarvo Moda: staff: departments, positions, monthly head count of the first year
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

INSERT INTO "Departamento" ("IdDepartamento", "Nombre") VALUES
    (1, 'Dirección y administración'),
    (2, 'Tienda'),
    (3, 'Comercial y tienda online');

-- SueldoBruto: gross monthly salary of one employee (two extra payments a year).
INSERT INTO "Posición" ("IdPosición", "IdDepartamento", "Nombre", "SueldoBruto") VALUES
    (1, 1, 'Gerente', 26000000),  -- 2600.00 €
    (2, 1, 'Administrativo/a (media jornada)', 10500000),  -- 1050.00 €
    (3, 2, 'Encargado/a de tienda', 18000000),  -- 1800.00 €
    (4, 2, 'Dependiente/a', 13800000),  -- 1380.00 €
    (5, 3, 'Responsable de comercio electrónico', 21000000),  -- 2100.00 €
    (6, 3, 'Comercial de distribución', 19000000),  -- 1900.00 €
    (7, 3, 'Mozo/a de almacén y envíos', 13500000);  -- 1350.00 €

-- Head count per month of the first year: a third shop assistant for the
-- January and summer sales and for Christmas, the sales agent from March and a
-- second warehouse hand for Black Friday and Christmas.
INSERT INTO "Personal" ("IdPersonal", "IdDepartamento", "IdPosición",
                        "Mes1", "Mes2", "Mes3", "Mes4", "Mes5", "Mes6", "Mes7", "Mes8", "Mes9", "Mes10", "Mes11", "Mes12") VALUES
    (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
    (2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
    (3, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
    (4, 2, 4, 3, 2, 2, 2, 2, 3, 3, 2, 2, 2, 3, 3),
    (5, 3, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
    (6, 3, 6, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
    (7, 3, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2);

-- Head-count growth of a department (%), applied to every position and month
-- and rounded to whole people: in year 3 the shop takes on one more assistant
-- (2 → 3, and 3 → 4 in the busy months); in year 2 the online team takes on a
-- third warehouse hand for Black Friday and Christmas (2 → 3).
INSERT INTO "EvoluciónPersonal" ("IdEvoluciónPersonal", "IdDepartamento", "Año", "Porcentaje") VALUES
    (1, 2, 3, 35),
    (2, 3, 2, 40);
