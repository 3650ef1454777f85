-- Tarvo Moda: chapters owned by the market segments, products and sales channels
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- Segment chapters hang under chapter 3 'Análisis del mercado' (3.Orden), product chapters under
-- 6.3 'Productos y servicios' (6.3.Orden), channel chapters under 6.5 'Canales de distribución' (6.5.Orden);
-- their titles are the owners' names and their bodies are left empty.

INSERT INTO "Capítulo" ("IdCapítulo", "Capítulo", "SubCapítulo", "SubSubCapítulo", "Título", "AyudaRápida") VALUES
    (53, 3, 1, 0, 'Mujer urbana de 25 a 45 años', 13),
    (54, 3, 2, 0, 'Mujer joven de 18 a 25 años', 13),
    (55, 3, 3, 0, 'Tiendas multimarca', 13),
    (56, 6, 3, 1, 'Vestidos', 25),
    (57, 6, 3, 2, 'Camisas y blusas', 25),
    (58, 6, 3, 3, 'Pantalones', 25),
    (59, 6, 3, 4, 'Bolsos', 25),
    (60, 6, 3, 5, 'Accesorios', 25),
    (61, 6, 5, 1, 'Tienda propia', 27),
    (62, 6, 5, 2, 'Tienda online', 27),
    (63, 6, 5, 3, 'Distribuidores', 27);
