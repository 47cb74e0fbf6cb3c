#pragma once
// Fixed-size chained hash table keyed by strings: the registries of console
// objects, debug categories, templates, objects and players sit on it.
// Buckets never grow; the first entry of a key stays (add never overwrites).

#include <cstddef>
#include <string>
#include <strings.h>

#include "core/strings/StringUtils.h"

namespace vorn::mox2 {

// Both functions hash without regard to case; they differ in equality.
struct StringHashFunc {
    unsigned int hash(const std::string& key) const { return calcStringHashValueNoCase(key); }
    bool equal(const std::string& a, const std::string& b) const { return a == b; }
};

struct StringHashNoCaseHashFunc {
    unsigned int hash(const std::string& key) const { return calcStringHashValueNoCase(key); }
    bool equal(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) == 0;
    }
};

template <typename Key, typename Value, typename HashFunc = StringHashFunc>
class Hash {
public:
    static constexpr unsigned int kDefaultBuckets = 3011;

    struct Node {
        Node* next;
        Key key;
        Value value;
    };

    explicit Hash(unsigned int bucketCount = kDefaultBuckets)
        : m_buckets(new Node*[bucketCount ? bucketCount : 1]()),
          m_bucketCount(bucketCount ? bucketCount : 1)
    {
    }
    ~Hash()
    {
        clear();
        delete[] m_buckets;
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    unsigned int bucketCount() const { return m_bucketCount; }
    unsigned int bucketOf(const Key& key) const { return m_func.hash(key) % m_bucketCount; }

    bool get(const Key& key, Value& out) const
    {
        const Node* node = find(key, bucketOf(key));
        if (!node)
            return false;
        out = node->value;
        return true;
    }

    // Pointer to the stored value, or null; lets callers update in place.
    Value* lookup(const Key& key)
    {
        Node* node = find(key, bucketOf(key));
        return node ? &node->value : nullptr;
    }

    bool exists(const Key& key, unsigned int bucket) const
    {
        return bucket < m_bucketCount && find(key, bucket) != nullptr;
    }
    bool exists(const Key& key) const { return find(key, bucketOf(key)) != nullptr; }

    // Adds the pair unless the key is present; returns whether it was added.
    bool add(const Key& key, const Value& value)
    {
        const unsigned int bucket = bucketOf(key);
        if (find(key, bucket))
            return false;
        m_buckets[bucket] = new Node{m_buckets[bucket], key, value};
        ++m_size;
        return true;
    }

    bool remove(const Key& key)
    {
        Node** link = &m_buckets[bucketOf(key)];
        for (Node* node = *link; node; link = &node->next, node = node->next) {
            if (m_func.equal(node->key, key)) {
                *link = node->next;
                delete node;
                --m_size;
                return true;
            }
        }
        return false;
    }

    void clear()
    {
        for (unsigned int i = 0; i < m_bucketCount; ++i) {
            Node* node = m_buckets[i];
            while (node) {
                Node* next = node->next;
                delete node;
                node = next;
            }
            m_buckets[i] = nullptr;
        }
        m_size = 0;
    }

    size_t size() const { return m_size; }

    // Visits every entry, bucket by bucket, head first.
    template <typename F>
    void forEach(F&& visit) const
    {
        for (unsigned int i = 0; i < m_bucketCount; ++i)
            for (const Node* node = m_buckets[i]; node; node = node->next)
                visit(node->key, node->value);
    }

private:
    const Node* find(const Key& key, unsigned int bucket) const
    {
        for (const Node* node = m_buckets[bucket]; node; node = node->next)
            if (m_func.equal(node->key, key))
                return node;
        return nullptr;
    }
    Node* find(const Key& key, unsigned int bucket)
    {
        return const_cast<Node*>(static_cast<const Hash*>(this)->find(key, bucket));
    }

    Node** m_buckets;
    unsigned int m_bucketCount;
    size_t m_size = 0;
    HashFunc m_func;
};

} // namespace vorn::mox2
