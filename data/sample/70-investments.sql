-- Tarvo Moda: investments
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- Importe excludes VAT; Mes is the plan month of the purchase, FormaPago the
-- number of monthly payments, Amortización the yearly depreciation rate (%).
-- The rent deposit is a financial asset: not depreciated and left out of the
-- investment listing. Investment types: 1 Inmovilizado material, 2 Inmovilizado inmaterial, 3 Fianzas y depósitos.

INSERT INTO "Inversión" ("IdInversión", "IdFinanciación", "IdTipoInversión", "Concepto", "Importe", "IVA", "Mes",
                         "FormaPago", "Amortización") VALUES
    (1, 1, 1, 'Reforma y acondicionamiento del local', 380000000, 21, 1, 3, 10),  -- 38000.00 €
    (2, 1, 1, 'Mobiliario, probadores y escaparate', 145000000, 21, 1, 1, 10),  -- 14500.00 €
    (3, NULL, 1, 'Equipos informáticos y terminales de venta', 58000000, 21, 1, 1, 25),  -- 5800.00 €
    (4, NULL, 2, 'Diseño y desarrollo de la tienda online', 95000000, 21, 1, 3, 25),  -- 9500.00 €
    (5, 1, 1, 'Furgoneta de reparto', 210000000, 21, 3, 1, 16),  -- 21000.00 €
    (6, NULL, 3, 'Fianza del local (dos mensualidades)', 64000000, 0, 1, 1, 0),  -- 6400.00 €
    (7, NULL, 1, 'Renovación de equipos informáticos', 45000000, 21, 37, 1, 25);  -- 4500.00 €
