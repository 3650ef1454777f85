#pragma once
// The archive password of plan files.
//
// Every plan archive is encrypted under one password, the same for the
// program, the converter and the build tool that packs the template and the
// sample plan. It is a setting of the program; this is its default, the only
// place in the code that spells it. Plans written under one value can be read
// only with that value.

inline constexpr char DefaultArchivePassword[] = "kt2093";
