-- Tarvo Moda: company and plan parameters
-- Money columns hold ten-thousandths of a euro (12.5 € is 125000).

UPDATE "Empresa" SET
    "Nombre" = 'Tarvo Moda S.L.',
    "Título" = 'Plan de empresa 2026-2030',
    "Autor" = 'Lucía Tarvo Ferrer',
    "Mes" = 1,
    "Año" = 2026,
    "Ciudad" = 'Valencia',
    "PagasExtra" = 2,
    "SSEmpresa" = 30.4,
    "IRPF" = 15,
    "ImpuestoSociedad" = 25,
    "GastosFinancieros" = 0.8,
    "IVA" = 21,
    "BeneficioRepartir" = 30,
    "EvoluciónSueldos" = 2.5,
    "PreciosPor" = 'C',
    "VentasPor" = '1',
    "Descripción" = 'Tarvo Moda S.L. es una marca valenciana de moda femenina y complementos fundada en 2026 por dos socias con experiencia en diseño y comercio textil. '
        || 'Diseña colecciones propias de vestidos, camisas, pantalones, bolsos y accesorios, que se confeccionan en talleres de la Comunidad Valenciana y de Portugal. '
        || 'Vende en su tienda propia del barrio de Ruzafa (Valencia), en su tienda online para toda España y, a través de un comercial propio, '
        || 'a tiendas multimarca y distribuidores del resto de España y de Europa.'
WHERE "IdEmpresa" = 1;
