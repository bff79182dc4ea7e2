// All the standard libraries a host may register in a virtual machine.
#ifndef SQSTDLIB_H
#define SQSTDLIB_H

#include "sqstdaux.h"
#include "sqstdio.h"
#include "sqstdmath.h"
#include "sqstdstring.h"

#endif
