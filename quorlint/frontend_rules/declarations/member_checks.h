// The checks of enumerator lists and members: enumerators initialised in
// part (QVR_90_30), the types of bit-fields (QVR_60_40 to QVR_60_44) and
// flexible array members (QVR_180_70, after the member's field record).
#pragma once

#include "frontend.h"

class check_registry;

// QVR_180_70 at the member's name when it is an array without a bound;
// called once the member's field record is written.
void check_flexible_array_member(fe_decl member, const source_position &name_pos);

void register_member_checks(check_registry &r);
