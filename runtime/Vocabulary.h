// The vocabulary of the current language: name codes, the code table, the value tables and the value
// pools, built afresh whenever a language is loaded (codes of an earlier language are not valid afterwards).
#pragma once

namespace zembrio {

// Run after the project dictionary is installed and before the main object is made.
void BuildVocabulary();

// Value tables of higher layers (images): filled by BuildVocabulary after the plain values' tables,
// each time a language is loaded. Defined at namespace scope in the layer's own file.
struct tVocabularyPart {
    explicit tVocabularyPart(void (*fill)());
};

} // namespace zembrio
