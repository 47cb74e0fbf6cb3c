#include "reflection/wrappers/InterfaceWrappers.h"

#include "reflection/navigation/NavigationRegistrations.h"
#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace vorn::mox2 {

namespace {
const char* contRandDistNames[] = {"CRDNone", "CRDUniform", "CRDExponential", "CRDNormal"};
const char* classTypeNames[] = {"Scout", "Assault", "Heavy_Assault", "Engineer"};
} // namespace

void executeConsoleString(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string answer;
        G_simple_line_parser->execute_line(line, answer);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void addWrapperInterfaceWrappers() {
    Wrapper_Man& m = *wrapMan;
    m.addType(new WTypeVec2("Vec2", '/'));
    m.addType(new WTypeVec3("Vec3", '/', '/'));
    m.addType(new WTypeVec4("Vec4", '/', '/', '/'));
    m.addType(new WTypeSphere("Sphere", '|'));
    m.addType(new WTypeIntVec2("BaseVector2<int>", '/'));
    m.addType(new WTypeEnum<ContRandDist>("ContRandDist", 4, contRandDistNames));
    m.addType(new WTypeEnum<qz::GMClassType>("GMClassType", 4, classTypeNames));
    m.addType(new WTypeRandDist("RandDist", '/', '/', '/'));
    m.addType(new WTypeStreamed<OverTimeDistribution>("OverTimeDist"));
    m.addType(new WTypeStreamed<OverTimeVec4Distribution>("OverTimeVec4Dist"));
    m.addType(new WTypeComplexTestType("ComplexType", '!', '?'));
    addValueNavigations();

    add_test_wrappers();
    addTestTypeNavigations();

    m.add(createFunc("console", &w_console));
    auto onConsole = [](WrapperBase* w) { return w->setClassType(createType<W_Console*>()); };
    m.add(onConsole(createFunc("executeString", &executeConsoleString)));
    m.add(onConsole(createFuncProp("enableBinarySave", &enableBinarySave, &setEnableBinarySave)));
    m.add(onConsole(createFuncProp("enableBinaryLoad", &enableBinaryLoad, &setEnableBinaryLoad)));
    m.add(onConsole(createFuncProp("enableSaveBinaryAtLoad", &enableSaveBinaryAtLoad, &setEnableSaveBinaryAtLoad)));
}

} // namespace vorn::mox2
