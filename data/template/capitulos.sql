-- Chapter outline of a new plan: chapter, section, subsection (0 below the
-- chapter's level) and the quick-help line shown while the chapter is current.
--
-- Chapters that belong to list entries hang under fixed chapters:
--   IdCapítulo 3  market segments, one section per segment (quick help 13);
--   IdCapítulo 16 products, one subsection per product (quick help 25);
--   IdCapítulo 18 sales channels, one subsection per channel (quick help 27).
-- None of the three has parts of its own here: the entries' chapters take
-- their numbers from the entries' positions in their lists.

INSERT INTO "Capítulo"
    ("IdCapítulo", "Capítulo", "SubCapítulo", "SubSubCapítulo", "Título", "AyudaRápida")
VALUES
( 1,  1, 0, 0, 'Resumen ejecutivo',                               10),
( 2,  2, 0, 0, 'Presentación del proyecto y de los promotores',   11),
( 3,  3, 0, 0, 'Análisis del mercado',                            12),
( 4,  4, 0, 0, 'Entorno y competencia',                           14),
( 5,  4, 1, 0, 'Entorno del sector',                              15),
( 6,  4, 2, 0, 'Análisis de la competencia',                      16),
( 7,  4, 3, 0, 'Ventajas competitivas',                           17),
( 8,  5, 0, 0, 'Análisis DAFO',                                   18),
( 9,  5, 1, 0, 'Debilidades',                                     19),
(10,  5, 2, 0, 'Amenazas',                                        20),
(11,  5, 3, 0, 'Fortalezas',                                      21),
(12,  5, 4, 0, 'Oportunidades',                                   22),
(13,  6, 0, 0, 'Plan de marketing',                               23),
(14,  6, 1, 0, 'Objetivos comerciales',                           24),
(15,  6, 2, 0, 'Estrategia y posicionamiento',                    26),
(16,  6, 3, 0, 'Productos y servicios',                           28),
(17,  6, 4, 0, 'Política de precios',                             29),
(18,  6, 5, 0, 'Canales de distribución',                         30),
(19,  6, 6, 0, 'Promoción y comunicación',                        31),
(20,  6, 6, 1, 'Publicidad',                                      32),
(21,  6, 6, 2, 'Presencia en internet y redes sociales',          33),
(22,  6, 6, 3, 'Atención al cliente y fidelización',              34),
(23,  6, 7, 0, 'Previsión de ventas',                             35),
(24,  7, 0, 0, 'Plan de operaciones',                             36),
(25,  7, 1, 0, 'Localización e instalaciones',                    37),
(26,  7, 1, 1, 'Ubicación del negocio',                           38),
(27,  7, 1, 2, 'Local, equipamiento y reformas',                  66),
(28,  7, 2, 0, 'Proceso de producción o de servicio',             67),
(29,  7, 3, 0, 'Proveedores y aprovisionamiento',                 68),
(30,  7, 4, 0, 'Control de calidad',                              69),
(31,  8, 0, 0, 'Organización y recursos humanos',                 70),
(32,  8, 1, 0, 'Forma jurídica y trámites',                       71),
(33,  8, 2, 0, 'Organigrama y puestos de trabajo',                72),
(34,  8, 3, 0, 'Selección, formación y retribución',              73),
(35,  9, 0, 0, 'Plan económico-financiero',                       74),
(36,  9, 1, 0, 'Plan de inversiones',                             75),
(37,  9, 1, 1, 'Inversiones en inmovilizado',                     76),
(38,  9, 1, 2, 'Gastos de primer establecimiento',                77),
(39,  9, 2, 0, 'Plan de financiación',                            52),
(40,  9, 2, 1, 'Recursos propios',                                53),
(41,  9, 2, 2, 'Financiación ajena',                              54),
(42,  9, 2, 3, 'Subvenciones y ayudas',                           55),
(43,  9, 3, 0, 'Previsión de tesorería',                          56),
(44,  9, 4, 0, 'Cuenta de resultados previsional',                57),
(45,  9, 5, 0, 'Balance de situación previsional',                58),
(46,  9, 6, 0, 'Análisis de ratios y viabilidad',                 59),
(47,  9, 6, 1, 'Umbral de rentabilidad',                          60),
(48,  9, 6, 2, 'Rentabilidad de la inversión',                    61),
(49, 10, 0, 0, 'Calendario de puesta en marcha',                  62),
(50, 11, 0, 0, 'Riesgos y plan de contingencia',                  63),
(51, 12, 0, 0, 'Conclusiones',                                    64),
(52, 13, 0, 0, 'Anexos',                                          65);
