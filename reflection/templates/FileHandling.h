#pragma once
// The "FILE" member of a class whose objects are kept in a tree file of their
// own. Executing it records the object as the file's root and yields the
// file information, on which the tree-file commands run. File names come
// from a fixed text or from a function of the root object.

#include "reflection/trees/WrapperTreeFileInfo.h"
#include "reflection/templates/VariableWrappers.h"

#include <string>
#include <type_traits>

namespace vorn {

template <class T>
class BasicWrapperTreeFileInfo : public WrapperTreeFileInfo {
public:
    using NameFunc = std::string (*)(T*);

    explicit BasicWrapperTreeFileInfo(const char* fileName) : m_nameFunc(nullptr), m_fileName(fileName) {}
    explicit BasicWrapperTreeFileInfo(NameFunc nameFunc) : m_nameFunc(nameFunc), m_fileName(nullptr) {}

    std::string filename(const WNodePtr& node) const override {
        if (m_fileName) return m_fileName;
        if (!m_nameFunc) return std::string();
        if constexpr (std::is_void_v<T>) {
            return m_nameFunc(node.m_ptr);
        } else {
            T* obj = getNodePtr<T>(node);
            return obj ? m_nameFunc(obj) : std::string();
        }
    }

private:
    NameFunc m_nameFunc;
    const char* m_fileName;
};

class FileHandlingWrapper : public WrapperBase {
public:
    // Takes ownership of `info`. No flag is set: a saved tree never holds
    // "FILE".
    explicit FileHandlingWrapper(WrapperTreeFileInfo* info) : WrapperBase("FILE", 0), m_fileInfo(info) {
        m_returnType = createType<WrapperTreeFileInfo*>();
        m_returnType->setVal(&m_fileInfo);
    }
    ~FileHandlingWrapper() override { delete m_fileInfo; }

    void execute(int count, const WNodePtr& node, std::string* text) override {
        if (m_fileInfo) m_fileInfo->setRootNodePtr(node);
        if (count == 0 && text) *text = m_returnType->string();
    }

    WrapperTreeFileInfo* fileInfo() const { return m_fileInfo; }

private:
    WrapperTreeFileInfo* m_fileInfo;
};

// A "FILE" member of class C with a fixed file name (without extension).
template <class C>
FileHandlingWrapper* createFileHandlingWrapper(const char* fileName) {
    auto* w = new FileHandlingWrapper(new BasicWrapperTreeFileInfo<void>(fileName));
    w->setClassType(createType<C*>());
    return w;
}

// A "FILE" member of class C whose file name a function of the object gives.
template <class C, class T = C>
FileHandlingWrapper* createFileHandlingWrapper(std::string (*nameFunc)(T*)) {
    auto* w = new FileHandlingWrapper(new BasicWrapperTreeFileInfo<T>(nameFunc));
    w->setClassType(createType<C*>());
    return w;
}

} // namespace vorn
