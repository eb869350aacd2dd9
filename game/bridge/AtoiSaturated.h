#pragma once

// Reads a decimal integer by the rule of atoi: optional leading white space (space, \t, \n, \v,
// \f, \r), an optional sign, then digits up to the first other character; no digits gives 0.
// Gives what atoi gives for every text whose value fits an int, and INT_MAX or INT_MIN for one
// beyond, where atoi's result is undefined. A null text gives 0.
int atoiSaturated(const char* text);
