-- Tarvo Moda: expenses
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- Expense groups: 1 Gastos de primer establecimiento, 2 Arrendamientos, 3 Suministros, 4 Servicios profesionales, 5 Publicidad y promoción, 6 Seguros, 7 Tributos, 8 Otros gastos.
-- Periodicities: 1 Pago único, 2 Semanal, 3 Quincenal, 4 Mensual, 5 Bimestral, 6 Trimestral, 7 Semestral, 8 Anual.
-- Amounts exclude VAT; PlazoPago is days. First-establishment expenses are one-off.

INSERT INTO "Gasto" ("IdGasto", "IdGrupoGasto", "IdPeriodicidad", "Nombre", "Importe", "IVA", "PlazoPago") VALUES
    (1, 1, 1, 'Constitución de la sociedad (notaría y registro)', 12000000, 21, 0),  -- 1200.00 €
    (2, 1, 1, 'Licencia de actividad y tasas municipales', 16500000, 0, 0),  -- 1650.00 €
    (3, 1, 1, 'Proyecto técnico y dirección de obra', 24000000, 21, 0),  -- 2400.00 €
    (4, 1, 1, 'Campaña de lanzamiento e inauguración', 45000000, 21, 0),  -- 4500.00 €
    (5, 2, 4, 'Alquiler del local de Ruzafa', 32000000, 21, 0),  -- 3200.00 €
    (6, 3, 5, 'Electricidad', 6400000, 21, 0),  -- 640.00 €
    (7, 3, 6, 'Agua', 950000, 10, 0),  -- 95.00 €
    (8, 3, 4, 'Teléfono e internet', 1200000, 21, 0),  -- 120.00 €
    (9, 4, 4, 'Asesoría laboral, fiscal y contable', 3800000, 21, 0),  -- 380.00 €
    (10, 4, 4, 'Plataforma de comercio electrónico y alojamiento', 2900000, 21, 0),  -- 290.00 €
    (11, 4, 4, 'Limpieza del local', 2600000, 21, 30),  -- 260.00 €
    (12, 4, 8, 'Prevención de riesgos laborales', 4800000, 21, 30),  -- 480.00 €
    (13, 5, 4, 'Publicidad en redes sociales y buscadores', 22000000, 21, 0),  -- 2200.00 €
    (14, 5, 7, 'Sesiones de fotos y catálogo de temporada', 38000000, 21, 30),  -- 3800.00 €
    (15, 5, 8, 'Feria de moda MOMAD (Madrid)', 52000000, 21, 30),  -- 5200.00 €
    (16, 6, 8, 'Seguro multirriesgo y de responsabilidad civil', 18500000, 0, 0),  -- 1850.00 €
    (17, 7, 8, 'Tasa de basuras y de rótulo', 4200000, 0, 0),  -- 420.00 €
    (18, 8, 6, 'Mantenimiento y reparaciones', 5500000, 21, 30),  -- 550.00 €
    (19, 8, 4, 'Material de oficina y consumibles', 850000, 21, 30),  -- 85.00 €
    (20, 8, 4, 'Viajes y visitas comerciales', 4500000, 21, 0);  -- 450.00 €

-- Yearly change of some expenses (%); first-establishment expenses have none.
INSERT INTO "EvoluciónGasto" ("IdEvoluciónGasto", "IdGasto", "Año", "Porcentaje") VALUES
    (1, 5, 2, 3),  -- Alquiler del local de Ruzafa
    (2, 5, 3, 3),
    (3, 5, 4, 3),
    (4, 5, 5, 3),
    (5, 6, 2, 4),  -- Electricidad
    (6, 6, 3, 3),
    (7, 9, 3, 5),  -- Asesoría laboral, fiscal y contable
    (8, 9, 5, 5),
    (9, 10, 2, 10),  -- Plataforma de comercio electrónico y alojamiento
    (10, 10, 4, 10),
    (11, 13, 2, 15),  -- Publicidad en redes sociales y buscadores
    (12, 13, 3, 10),
    (13, 13, 4, 5),
    (14, 16, 2, 3),  -- Seguro multirriesgo y de responsabilidad civil
    (15, 16, 3, 3),
    (16, 16, 4, 3),
    (17, 16, 5, 3),
    (18, 20, 2, 20),  -- Viajes y visitas comerciales
    (19, 20, 3, 10);
