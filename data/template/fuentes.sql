-- Fonts of the document text styles: row n sets text style n - 1.
--   1 "Defecto"           cover lines, description, date, empty lines
--   2 "Titulos"           cover title, chapter headings, index headings
--   3 "Subtitulo1"        section headings
--   4 "Subtitulo2"        subsection headings, "TABLAS" and "GRAFICOS"
--   5 "Indice"            lines of the table of contents and of the index of figures
--   6 "Encabezado y pie"  automatic page header, footer and page numbers
-- All Arial and black ("Color" 0).
INSERT INTO "Font" ("IdFont", "Name", "Size", "Color", "Bold", "Italic", "Underline", "StrikeOut") VALUES
    (1, 'Arial', 10, 0, 0, 0, 0, 0),
    (2, 'Arial', 16, 0, 1, 0, 0, 0),
    (3, 'Arial', 14, 0, 1, 0, 0, 0),
    (4, 'Arial', 12, 0, 1, 1, 0, 0),
    (5, 'Arial', 10, 0, 0, 0, 0, 0),
    (6, 'Arial',  8, 0, 0, 0, 0, 0);
