-- Tarvo Moda: basic lists: market segments, products, sales channels, sales zones
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

-- Each segment, product and channel owns the chapter of the plan document that
-- describes it (chapter rows in 90-chapters.sql, numbered from Orden).
-- Valor is the yearly market value of the segment or product in euros.

INSERT INTO "Segmento" ("IdSegmento", "Nombre", "Valor", "VarAnual", "IdCapítulo", "Orden") VALUES
    (1, 'Mujer urbana de 25 a 45 años', 380000000000, 2.5, 53, 1),  -- 38000000.00 €
    (2, 'Mujer joven de 18 a 25 años', 210000000000, 4.0, 54, 2),  -- 21000000.00 €
    (3, 'Tiendas multimarca', 125000000000, 1.5, 55, 3);  -- 12500000.00 €

INSERT INTO "Producto" ("IdProducto", "Nombre", "Valor", "VarAnual", "IdCapítulo", "Orden") VALUES
    (1, 'Vestidos', 140000000000, 3.0, 56, 1),  -- 14000000.00 €
    (2, 'Camisas y blusas', 95000000000, 2.0, 57, 2),  -- 9500000.00 €
    (3, 'Pantalones', 82000000000, 1.5, 58, 3),  -- 8200000.00 €
    (4, 'Bolsos', 56000000000, 4.0, 59, 4),  -- 5600000.00 €
    (5, 'Accesorios', 39000000000, 5.0, 60, 5);  -- 3900000.00 €

INSERT INTO "Canal" ("IdCanal", "Nombre", "IdCapítulo", "Orden") VALUES
    (1, 'Tienda propia', 61, 1),
    (2, 'Tienda online', 62, 2),
    (3, 'Distribuidores', 63, 3);

INSERT INTO "Zona" ("IdZona", "Nombre", "Orden") VALUES
    (1, 'Valencia y área metropolitana', 1),
    (2, 'Resto de España', 2),
    (3, 'Unión Europea', 3);
