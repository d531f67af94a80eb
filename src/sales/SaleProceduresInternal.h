#pragma once

#include "SaleLine.h"

// Small helpers shared by the files that implement SaleProcedures.
namespace SaleProceduresInternal {

// The sale toolbar button of a sale function.
inline int buttonOf(int function)
{
    return function + 10;
}

} // namespace SaleProceduresInternal
