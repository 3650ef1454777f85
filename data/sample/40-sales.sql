-- Tarvo Moda: units sold per month of the first year, one row per product and channel
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- Only the first year is entered (VentasPor 1); years 2 to 5 follow the
-- yearly growth rows. The shop opens in January and the web and the shop take
-- a few months to reach their normal level; distributors buy by season
-- (spring-summer orders from March, autumn-winter orders from August).
-- Sales peak with the January and July sales, Black Friday and Christmas.

INSERT INTO "Venta" ("IdVenta", "IdProducto", "IdCanal", "IdZona", "IdSegmento", "Año",
                     "Mes1", "Mes2", "Mes3", "Mes4", "Mes5", "Mes6", "Mes7", "Mes8", "Mes9", "Mes10", "Mes11", "Mes12") VALUES
    (1, 1, 1, NULL, NULL, 1,  65,  55,  88, 120, 145, 158, 166,  80,  93, 104, 112, 140),  -- Vestidos / Tienda propia: 1326 uds.
    (2, 1, 2, NULL, NULL, 1,  28,  28,  45,  64,  85, 100, 107,  73,  81,  85,  99, 113),  -- Vestidos / Tienda online: 908 uds.
    (3, 1, 3, NULL, NULL, 1,   0,   0, 147, 254, 202, 131, 101, 231, 299, 227, 143,  94),  -- Vestidos / Distribuidores: 1829 uds.
    (4, 2, 1, NULL, NULL, 1, 106,  90, 122, 152, 168, 176, 192, 112, 136, 160, 184, 216),  -- Camisas y blusas / Tienda propia: 1814 uds.
    (5, 2, 2, NULL, NULL, 1,  42,  41,  57,  75,  91, 103, 114,  93, 109, 121, 150, 161),  -- Camisas y blusas / Tienda online: 1157 uds.
    (6, 2, 3, NULL, NULL, 1,   0,   0, 175, 275, 200, 125, 100, 275, 375, 300, 200, 125),  -- Camisas y blusas / Distribuidores: 2150 uds.
    (7, 3, 1, NULL, NULL, 1,  91,  74,  96, 113, 118, 117, 128,  83, 117, 138, 158, 177),  -- Pantalones / Tienda propia: 1410 uds.
    (8, 3, 2, NULL, NULL, 1,  32,  30,  40,  49,  57,  61,  67,  61,  84,  92, 114, 118),  -- Pantalones / Tienda online: 805 uds.
    (9, 3, 3, NULL, NULL, 1,   0,   0, 147, 219, 151,  89,  71, 219, 346, 277, 185, 110),  -- Pantalones / Distribuidores: 1814 uds.
    (10, 4, 1, NULL, NULL, 1,  43,  37,  50,  62,  68,  72,  78,  46,  55,  65,  75, 114),  -- Bolsos / Tienda propia: 765 uds.
    (11, 4, 2, NULL, NULL, 1,  18,  18,  25,  32,  39,  45,  50,  40,  48,  52,  65,  91),  -- Bolsos / Tienda online: 523 uds.
    (12, 4, 3, NULL, NULL, 1,   0,   0,  56,  88,  64,  40,  32,  88, 120,  96,  64,  52),  -- Bolsos / Distribuidores: 700 uds.
    (13, 5, 1, NULL, NULL, 1, 152, 129, 176, 218, 242, 253, 276, 161, 196, 230, 291, 466),  -- Accesorios / Tienda propia: 2790 uds.
    (14, 5, 2, NULL, NULL, 1,  55,  54,  74,  98, 118, 134, 148, 121, 142, 158, 215, 315),  -- Accesorios / Tienda online: 1632 uds.
    (15, 5, 3, NULL, NULL, 1,   0,   0, 210, 330, 240, 150, 120, 330, 450, 360, 264, 225);  -- Accesorios / Distribuidores: 2679 uds.

-- Yearly growth of the units sold: the shop grows slowly, the web fast and the
-- distributors as the sales agent opens new accounts.
INSERT INTO "EvoluciónVenta" ("IdEvoluciónVenta", "IdVenta", "Año", "Porcentaje") VALUES
    (1, 1, 2, 10),  -- Vestidos / Tienda propia
    (2, 1, 3, 5),
    (3, 1, 4, 3),
    (4, 1, 5, 3),
    (5, 2, 2, 30),  -- Vestidos / Tienda online
    (6, 2, 3, 20),
    (7, 2, 4, 12),
    (8, 2, 5, 8),
    (9, 3, 2, 18),  -- Vestidos / Distribuidores
    (10, 3, 3, 10),
    (11, 3, 4, 6),
    (12, 3, 5, 4),
    (13, 4, 2, 10),  -- Camisas y blusas / Tienda propia
    (14, 4, 3, 5),
    (15, 4, 4, 3),
    (16, 4, 5, 3),
    (17, 5, 2, 30),  -- Camisas y blusas / Tienda online
    (18, 5, 3, 20),
    (19, 5, 4, 12),
    (20, 5, 5, 8),
    (21, 6, 2, 18),  -- Camisas y blusas / Distribuidores
    (22, 6, 3, 10),
    (23, 6, 4, 6),
    (24, 6, 5, 4),
    (25, 7, 2, 10),  -- Pantalones / Tienda propia
    (26, 7, 3, 5),
    (27, 7, 4, 3),
    (28, 7, 5, 3),
    (29, 8, 2, 30),  -- Pantalones / Tienda online
    (30, 8, 3, 20),
    (31, 8, 4, 12),
    (32, 8, 5, 8),
    (33, 9, 2, 18),  -- Pantalones / Distribuidores
    (34, 9, 3, 10),
    (35, 9, 4, 6),
    (36, 9, 5, 4),
    (37, 10, 2, 10),  -- Bolsos / Tienda propia
    (38, 10, 3, 5),
    (39, 10, 4, 3),
    (40, 10, 5, 3),
    (41, 11, 2, 30),  -- Bolsos / Tienda online
    (42, 11, 3, 20),
    (43, 11, 4, 12),
    (44, 11, 5, 8),
    (45, 12, 2, 18),  -- Bolsos / Distribuidores
    (46, 12, 3, 10),
    (47, 12, 4, 6),
    (48, 12, 5, 4),
    (49, 13, 2, 10),  -- Accesorios / Tienda propia
    (50, 13, 3, 5),
    (51, 13, 4, 3),
    (52, 13, 5, 3),
    (53, 14, 2, 30),  -- Accesorios / Tienda online
    (54, 14, 3, 20),
    (55, 14, 4, 12),
    (56, 14, 5, 8),
    (57, 15, 2, 18),  -- Accesorios / Distribuidores
    (58, 15, 3, 10),
    (59, 15, 4, 6);
