// KxMap: a chained hash map over a bucket array of fixed size (17 unless the
// owner calls InitHashTable), with associations pooled in blocks of 10. It
// never rehashes: the owner picks a bucket count that fits its content, and a
// chain longer than 30 prints a warning on standard output.
//
// Keys are hashed with KxHashKey and compared with KxKeysEqual; for KxStringW
// keys the hash is x33 over the code units and the comparison ignores the case
// of A to Z only, so keys differing in case land in different buckets: users
// pass keys in one fixed case (the INI document lower-cases them).
#pragma once

#include <stdio.h>

#include <new>

#include "kxplex.h"
#include "kxstring.h"

UINT KxHashKey(const KxStringW& key);
bool KxKeysEqual(const KxStringW& a, const KxStringW& b);

enum { KX_MAP_CHAIN_WARN = 30 };

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class KxMap {
public:
    struct Assoc {
        Assoc* pNext;
        UINT nHashValue;  // the bucket index
        KEY key;
        VALUE value;
    };

    explicit KxMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~KxMap() { RemoveAll(); }
    KxMap(const KxMap&) = delete;
    KxMap& operator=(const KxMap&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    bool HasHashTable() const { return m_pHashTable != nullptr; }
    int GetBlockCount() const { return KxPlex::CountChain(m_pBlocks); }

    bool Lookup(ARG_KEY key, VALUE& value) const
    {
        UINT bucket;
        Assoc* assoc = GetAssocAt(key, bucket);
        if (!assoc) return false;
        value = assoc->value;
        return true;
    }

    // The value under key; an absent key is inserted with an empty value.
    VALUE& operator[](ARG_KEY key)
    {
        UINT bucket;
        Assoc* assoc = GetAssocAt(key, bucket);
        if (!assoc) {
            if (!m_pHashTable) InitHashTable(m_nHashTableSize);
            assoc = NewAssoc();
            assoc->nHashValue = bucket;
            assoc->key = key;
            assoc->pNext = m_pHashTable[bucket];
            m_pHashTable[bucket] = assoc;
        }
        return assoc->value;
    }

    // Replaces the bucket array by n empty buckets. Call it before inserting:
    // the associations of the old array are not carried over.
    void InitHashTable(UINT n)
    {
        delete[] m_pHashTable;
        m_pHashTable = new Assoc*[n]();
        m_nHashTableSize = n;
    }

    void RemoveAll()
    {
        if (m_pHashTable) {
            for (UINT i = 0; i < m_nHashTableSize; i++)
                for (Assoc* a = m_pHashTable[i]; a; a = a->pNext) {
                    a->key.~KEY();
                    a->value.~VALUE();
                }
            delete[] m_pHashTable;
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
        m_pFreeList = nullptr;
        if (m_pBlocks) m_pBlocks->FreeDataChain();
        m_pBlocks = nullptr;
    }

    // The association of key or null; bucket receives the key's bucket index
    // even when nothing is found.
    Assoc* GetAssocAt(ARG_KEY key, UINT& bucket) const
    {
        bucket = KxHashKey(key) % m_nHashTableSize;
        if (!m_pHashTable) return nullptr;
        int visited = 0;
        for (Assoc* a = m_pHashTable[bucket]; a; a = a->pNext) {
            if (++visited > KX_MAP_CHAIN_WARN) printf("warning: unreasonable hash key!\r\n");
            if (KxKeysEqual(a->key, key)) return a;
        }
        return nullptr;
    }

    // Enumeration, bucket by bucket in index order, each chain from its front:
    // for (Assoc* a = map.GetFirstAssoc(); a; a = map.GetNextAssoc(a)) ...
    Assoc* GetFirstAssoc() const { return FirstFrom(0); }
    Assoc* GetNextAssoc(const Assoc* a) const
    {
        return a->pNext ? a->pNext : FirstFrom(a->nHashValue + 1);
    }

private:
    Assoc* FirstFrom(UINT bucket) const
    {
        if (!m_pHashTable) return nullptr;
        for (; bucket < m_nHashTableSize; bucket++)
            if (m_pHashTable[bucket]) return m_pHashTable[bucket];
        return nullptr;
    }

    static_assert(alignof(Assoc) <= KX_PLEX_ALIGN, "a block's link keeps only KX_PLEX_ALIGN alignment");

    Assoc* NewAssoc()
    {
        if (!m_pFreeList) {
            Assoc* assocs = static_cast<Assoc*>(KxPlex::Create(m_pBlocks, m_nBlockSize, sizeof(Assoc))->Data());
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                assocs[i].pNext = m_pFreeList;
                m_pFreeList = &assocs[i];
            }
        }
        Assoc* assoc = m_pFreeList;
        m_pFreeList = assoc->pNext;
        m_nCount++;
        new (&assoc->key) KEY();
        new (&assoc->value) VALUE();
        return assoc;
    }

    Assoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
    Assoc* m_pFreeList = nullptr;
    KxPlex* m_pBlocks = nullptr;
    int m_nBlockSize;
};
