#pragma once
// Root of the component model: every engine service is a reference-counted
// object behind a numbered interface. Modules publish creatable classes and
// singletons to the class manager through IClassServer.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn::mox2 {

class IBase {
public:
    virtual ~IBase() = default;
    // Increments the reference count; returns the new count.
    virtual int addRef() = 0;
    // Decrements the count; at 0 the object deletes itself and 0 is returned.
    virtual int release() = 0;
    // Borrowed pointer to the implementation of interface `iid`, or null.
    virtual IBase* queryInterface(unsigned int iid) const = 0;
};

inline constexpr unsigned int IID_IBase = 1;
inline constexpr unsigned int IID_IPersist = 2;
inline constexpr unsigned int IID_IModule = 40000;
inline constexpr unsigned int IID_IClassServer = 40003;
inline constexpr unsigned int IID_IClassManager = 40004;
inline constexpr unsigned int IID_IMemoryPool = 40005;
inline constexpr unsigned int IID_ITime = 40006;
inline constexpr unsigned int IID_ITimer = 40007;
inline constexpr unsigned int IID_IStringInit = 40008;
inline constexpr unsigned int CID_MemoryPoolIndexable = 40050;
inline constexpr unsigned int CID_MemoryPool = 40051;
inline constexpr unsigned int CID_MemoryPoolNull = 40052;

// Create function of a class: (interface id, outer) -> interface pointer
// carrying one reference, or null. Aggregation is not supported: a non-null
// outer always gives null.
using CreateFunc = IBase* (*)(unsigned int iid, IBase* outer);

struct ClassRegInfo {
    unsigned int classId = 0;
    std::string className;
    CreateFunc create = nullptr;
};

// Reads and writes a singleton slot declared with its own interface type
// (`IFoo* fooManager`), converting to and from IBase* as the language does.
struct SingletonSlotAccess {
    IBase* (*load)(void* slot);
    void (*store)(void* slot, IBase* value);
};

// One singleton a module wants filled. Build it with makeSingletonRegInfo
// when the slot is typed `I*`; a record without `access` must point at a
// slot declared `IBase*`.
struct SingletonRegInfo {
    std::string name;
    IBase** slot = nullptr;
    unsigned int interfaceId = 0;
    unsigned int defaultClassId = 0;
    const SingletonSlotAccess* access = nullptr;
};

// Record for a global slot of type I*. The class manager stores in it what
// createInstance returns for `interfaceId`, so that id must name I.
template <typename I>
SingletonRegInfo makeSingletonRegInfo(std::string name, I** slot, unsigned int interfaceId,
                                      unsigned int defaultClassId)
{
    static_assert(std::is_base_of_v<IBase, I>, "singleton slots hold component interfaces");
    static constexpr SingletonSlotAccess access{
        [](void* s) -> IBase* { return *static_cast<I**>(s); },
        [](void* s, IBase* value) { *static_cast<I**>(s) = static_cast<I*>(value); },
    };
    // The address is kept opaque; it is only ever dereferenced through `access`.
    return SingletonRegInfo{std::move(name), reinterpret_cast<IBase**>(slot), interfaceId,
                            defaultClassId, &access};
}

class IClassServer : public IBase {
public:
    virtual void getClassList(std::vector<ClassRegInfo>& list) = 0;
    virtual void getSingletonList(std::vector<SingletonRegInfo>& list) = 0;
};

class IModule : public IClassServer {
public:
    virtual bool init() = 0;
    virtual bool close() = 0;
};

class IPersist : public IBase {
public:
    virtual unsigned int getClassID() const = 0;
};

class IStringInit : public IBase {
public:
    virtual bool init(const std::string& text) = 0;
};

} // namespace vorn::mox2
