-- Tarvo Moda: financing
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- The bank loan is repaid by the French method in 60 equal monthly instalments:
--   i     = Interés / 100 / 12 = 5.5 / 100 / 12 = 0.0045833333
--   Cuota = round4(Importe * i / (1 - (1 + i)^-Plazo))
--         = round4(90000 * 0.0045833333 / (1 - 1.0045833333^-60))
--         = round4(1719.1045954604) = 1719.1046 €
-- The partners' capital and the regional start-up grant have no term, rate or instalment.

INSERT INTO "Financiación" ("IdFinanciación", "IdTipoFinanciación", "Concepto", "Importe", "Mes", "Plazo", "Interés", "Cuota") VALUES
    (1, 1, 'Préstamo bancario línea ICO Emprendedores', 900000000, 1, 60, 5.5, 17191046),  -- 90000.00 €; cuota 1719.1046 €
    (2, 2, 'Aportación de capital de las socias', 800000000, 1, 0, 0, 0),  -- 80000.00 €
    (3, 3, 'Subvención autonómica al emprendimiento', 120000000, 6, 0, 0, 0);  -- 12000.00 €
