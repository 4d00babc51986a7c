// The checks the front end runs while it analyses an operator whose operands
// it has in hand, while it converts a value, and while it tests an operand
// as a truth value: floating equality, pointer arithmetic, signed bitwise
// operands, the comma operator, mixed signedness, the conversion rules, the
// string-literal conversions and the Boolean-test rules.
#pragma once

class check_registry;

void register_operand_checks(check_registry &r);
// Chains the test that takes over the casts the front end rejects into the
// diagnostic path (after the other groups' tests are in place).
void chain_operand_diagnostics();
