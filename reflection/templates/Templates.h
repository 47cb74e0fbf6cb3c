#pragma once
// Everything a binding unit needs to bind its classes: value descriptors,
// member and global wrappers, callables and properties, object creators and
// inheritance records (Wrapper_Man::addInheritance).

#include "reflection/WrapperMan.h"
#include "reflection/templates/Clamping.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"
