#pragma once
// Everything a binding unit needs to bind its classes: value descriptors,
// member and global wrappers, callables and properties, object creators,
// inheritance records (Wrapper_Man::addInheritance), compound value types,
// child lists and the "FILE" member of tree-file roots.

#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Clamping.h"
#include "reflection/templates/ComplexTypes.h"
#include "reflection/templates/FileHandling.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ListWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"
