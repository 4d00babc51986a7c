// The rows of the script compilers' message catalogues. Each catalogue has
// its own rows, in registration order, and a few supplementary rows: codes
// that the compilers emit and that no other row gives a text, so that no
// message line is ever shown as its prefix alone. The supplementary rows are
// registered before the catalogue's own rows; none of their codes is shared.
#pragma once

#include "messages.h"

#include <span>

std::span<const message_entry> compiler_catalogue_rows();
std::span<const message_entry> compiler_supplementary_rows();
std::span<const message_entry> bibli_catalogue_rows();
std::span<const message_entry> bibli_supplementary_rows();
std::span<const message_entry> analyser_catalogue_rows();
std::span<const message_entry> analyser_supplementary_rows();
