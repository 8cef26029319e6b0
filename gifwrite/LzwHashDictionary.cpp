/*
 * Fills the table with 0xFF bytes, so every slot equals kEmptyEntry.
 */
#include "gifwrite/LzwHashDictionary.h"

#include <cstring>

namespace quorlan {

void EmptyHashDictionary(LzwHashDictionary& dictionary) { std::memset(dictionary.slots, 0xFF, sizeof dictionary.slots); }

}  // namespace quorlan
