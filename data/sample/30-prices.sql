-- Tarvo Moda: prices and unit costs, one price row per product and sales channel
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- Prices are analysed by sales channel: IdCanal is set, IdZona and IdSegmento
-- stay empty. Compra and Venta exclude VAT. PeriodoPago, PeriodoCobro and
-- PerMedAlmacen are days: suppliers are paid at 60 days (accessories at 30),
-- shop and online sales are collected at once, distributors pay at 60 days;
-- the shop and the web keep two months of stock, distributor orders one.

INSERT INTO "Precio" ("IdPrecio", "IdProducto", "IdCanal", "IdZona", "IdSegmento", "Compra", "Venta", "IVA",
                      "StockInicial", "PeriodoPago", "PeriodoCobro", "PerMedAlmacen") VALUES
    (1, 1, 1, NULL, NULL, 185000, 580000, 21, 120, 60, 0, 60),  -- Vestidos / Tienda propia: compra 18.50 €, venta 58.00 €
    (2, 1, 2, NULL, NULL, 185000, 550000, 21, 60, 60, 0, 60),  -- Vestidos / Tienda online: compra 18.50 €, venta 55.00 €
    (3, 1, 3, NULL, NULL, 185000, 340000, 21, 0, 60, 60, 30),  -- Vestidos / Distribuidores: compra 18.50 €, venta 34.00 €
    (4, 2, 1, NULL, NULL, 110000, 360000, 21, 150, 60, 0, 60),  -- Camisas y blusas / Tienda propia: compra 11.00 €, venta 36.00 €
    (5, 2, 2, NULL, NULL, 110000, 340000, 21, 80, 60, 0, 60),  -- Camisas y blusas / Tienda online: compra 11.00 €, venta 34.00 €
    (6, 2, 3, NULL, NULL, 110000, 210000, 21, 0, 60, 60, 30),  -- Camisas y blusas / Distribuidores: compra 11.00 €, venta 21.00 €
    (7, 3, 1, NULL, NULL, 135000, 420000, 21, 120, 60, 0, 60),  -- Pantalones / Tienda propia: compra 13.50 €, venta 42.00 €
    (8, 3, 2, NULL, NULL, 135000, 400000, 21, 50, 60, 0, 60),  -- Pantalones / Tienda online: compra 13.50 €, venta 40.00 €
    (9, 3, 3, NULL, NULL, 135000, 250000, 21, 0, 60, 60, 30),  -- Pantalones / Distribuidores: compra 13.50 €, venta 25.00 €
    (10, 4, 1, NULL, NULL, 160000, 520000, 21, 60, 60, 0, 60),  -- Bolsos / Tienda propia: compra 16.00 €, venta 52.00 €
    (11, 4, 2, NULL, NULL, 160000, 490000, 21, 30, 60, 0, 60),  -- Bolsos / Tienda online: compra 16.00 €, venta 49.00 €
    (12, 4, 3, NULL, NULL, 160000, 310000, 21, 0, 60, 60, 30),  -- Bolsos / Distribuidores: compra 16.00 €, venta 31.00 €
    (13, 5, 1, NULL, NULL, 40000, 160000, 21, 250, 30, 0, 60),  -- Accesorios / Tienda propia: compra 4.00 €, venta 16.00 €
    (14, 5, 2, NULL, NULL, 40000, 150000, 21, 100, 30, 0, 60),  -- Accesorios / Tienda online: compra 4.00 €, venta 15.00 €
    (15, 5, 3, NULL, NULL, 40000, 90000, 21, 0, 30, 60, 30);  -- Accesorios / Distribuidores: compra 4.00 €, venta 9.00 €

-- Additional unit costs: labels and bags in the shop; labels, packaging and
-- delivery for online orders; labels and freight for distributor orders.
INSERT INTO "Coste" ("IdCoste", "IdPrecio", "Nombre", "Importe") VALUES
    (1, 1, 'Etiquetas y perchas', 4500),  -- 0.45 €
    (2, 1, 'Bolsa de compra', 3500),  -- 0.35 €
    (3, 2, 'Etiquetas', 3000),  -- 0.30 €
    (4, 2, 'Embalaje de envío', 8500),  -- 0.85 €
    (5, 2, 'Transporte al cliente', 34000),  -- 3.40 €
    (6, 3, 'Etiquetas', 3000),  -- 0.30 €
    (7, 3, 'Embalaje y transporte a distribuidor', 9500),  -- 0.95 €
    (8, 4, 'Etiquetas y perchas', 4500),  -- 0.45 €
    (9, 4, 'Bolsa de compra', 3500),  -- 0.35 €
    (10, 5, 'Etiquetas', 3000),  -- 0.30 €
    (11, 5, 'Embalaje de envío', 8500),  -- 0.85 €
    (12, 5, 'Transporte al cliente', 34000),  -- 3.40 €
    (13, 6, 'Etiquetas', 3000),  -- 0.30 €
    (14, 6, 'Embalaje y transporte a distribuidor', 9500),  -- 0.95 €
    (15, 7, 'Etiquetas y perchas', 4500),  -- 0.45 €
    (16, 7, 'Bolsa de compra', 3500),  -- 0.35 €
    (17, 8, 'Etiquetas', 3000),  -- 0.30 €
    (18, 8, 'Embalaje de envío', 8500),  -- 0.85 €
    (19, 8, 'Transporte al cliente', 34000),  -- 3.40 €
    (20, 9, 'Etiquetas', 3000),  -- 0.30 €
    (21, 9, 'Embalaje y transporte a distribuidor', 9500),  -- 0.95 €
    (22, 10, 'Etiquetas y perchas', 4500),  -- 0.45 €
    (23, 10, 'Bolsa de compra', 3500),  -- 0.35 €
    (24, 11, 'Etiquetas', 3000),  -- 0.30 €
    (25, 11, 'Embalaje de envío', 8500),  -- 0.85 €
    (26, 11, 'Transporte al cliente', 34000),  -- 3.40 €
    (27, 12, 'Etiquetas', 3000),  -- 0.30 €
    (28, 12, 'Embalaje y transporte a distribuidor', 9500),  -- 0.95 €
    (29, 13, 'Etiquetas y perchas', 4500),  -- 0.45 €
    (30, 13, 'Bolsa de compra', 3500),  -- 0.35 €
    (31, 14, 'Etiquetas', 3000),  -- 0.30 €
    (32, 14, 'Embalaje de envío', 8500),  -- 0.85 €
    (33, 14, 'Transporte al cliente', 22000),  -- 2.20 €
    (34, 15, 'Etiquetas', 3000),  -- 0.30 €
    (35, 15, 'Embalaje y transporte a distribuidor', 9500);  -- 0.95 €

-- Yearly change of the sale price (Procentaje, %) and of the gross margin
-- (PorcentajeMargenBruto, percentage points) for plan years 2 to 5.
INSERT INTO "EvoluciónPrecio" ("IdEvoluciónPrecio", "IdPrecio", "Año", "Procentaje", "PorcentajeMargenBruto") VALUES
    (1, 1, 2, 3, 0),  -- Vestidos / Tienda propia
    (2, 1, 3, 3, 0.5),
    (3, 1, 4, 2, 0),
    (4, 1, 5, 2, 0),
    (5, 2, 2, 2, 0.5),  -- Vestidos / Tienda online
    (6, 2, 3, 3, 0.5),
    (7, 2, 4, 2, 0),
    (8, 2, 5, 2, 0),
    (9, 3, 2, 2, 0),  -- Vestidos / Distribuidores
    (10, 3, 3, 2, 0),
    (11, 3, 4, 1.5, 0),
    (12, 4, 2, 3, 0),  -- Camisas y blusas / Tienda propia
    (13, 4, 3, 3, 0.5),
    (14, 4, 4, 2, 0),
    (15, 4, 5, 2, 0),
    (16, 5, 2, 2, 0.5),  -- Camisas y blusas / Tienda online
    (17, 5, 3, 3, 0.5),
    (18, 5, 4, 2, 0),
    (19, 5, 5, 2, 0),
    (20, 6, 2, 2, 0),  -- Camisas y blusas / Distribuidores
    (21, 6, 3, 2, 0),
    (22, 6, 4, 1.5, 0),
    (23, 7, 2, 3, 0),  -- Pantalones / Tienda propia
    (24, 7, 3, 3, 0.5),
    (25, 7, 4, 2, 0),
    (26, 7, 5, 2, 0),
    (27, 8, 2, 2, 0.5),  -- Pantalones / Tienda online
    (28, 8, 3, 3, 0.5),
    (29, 8, 4, 2, 0),
    (30, 8, 5, 2, 0),
    (31, 9, 2, 2, 0),  -- Pantalones / Distribuidores
    (32, 9, 3, 2, 0),
    (33, 9, 4, 1.5, 0),
    (34, 10, 2, 3, 0),  -- Bolsos / Tienda propia
    (35, 10, 3, 3, 0.5),
    (36, 10, 4, 2, 0),
    (37, 10, 5, 2, 0),
    (38, 11, 2, 2, 0.5),  -- Bolsos / Tienda online
    (39, 11, 3, 3, 0.5),
    (40, 11, 4, 2, 0),
    (41, 11, 5, 2, 0),
    (42, 12, 2, 2, 0),  -- Bolsos / Distribuidores
    (43, 12, 3, 2, 0),
    (44, 12, 4, 1.5, 0),
    (45, 13, 2, 3, 0),  -- Accesorios / Tienda propia
    (46, 13, 3, 3, 0.5),
    (47, 13, 4, 2, 0),
    (48, 13, 5, 2, 0),
    (49, 14, 2, 2, 0.5),  -- Accesorios / Tienda online
    (50, 14, 3, 3, 0.5),
    (51, 14, 4, 2, 0),
    (52, 14, 5, 2, 0);
