// KxList: a doubly linked list whose nodes come from blocks of 10 and go back
// to a free list, so that adding and removing does not allocate each time.
// The list does not lock; KxLckList (kxlock.h) adds a lock for shared lists.
#pragma once

#include <new>

#include "kxplex.h"

template <typename TYPE, typename ARG_TYPE>
class KxList {
public:
    struct Node {
        Node* pNext;
        Node* pPrev;
        TYPE data;
    };

    explicit KxList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~KxList() { RemoveAll(); }
    KxList(const KxList&) = delete;
    KxList& operator=(const KxList&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    // Walking: for (Node* p = list.GetHeadNode(); p; p = p->pNext) ...
    Node* GetHeadNode() const { return m_pNodeHead; }
    Node* GetTailNode() const { return m_pNodeTail; }
    // Node blocks currently allocated, for diagnostics and tests.
    int GetBlockCount() const { return KxPlex::CountChain(m_pBlocks); }

    Node* AddTail(ARG_TYPE element)
    {
        Node* node = NewNode(m_pNodeTail, nullptr);
        node->data = element;
        if (m_pNodeTail)
            m_pNodeTail->pNext = node;
        else
            m_pNodeHead = node;
        m_pNodeTail = node;
        return node;
    }

    // Counted first, so that a list appended to itself doubles and stops.
    void AddTail(const KxList& other)
    {
        Node* p = other.m_pNodeHead;
        for (int n = other.m_nCount; n > 0; n--, p = p->pNext) AddTail(p->data);
    }

    // The list must not be empty.
    TYPE RemoveHead()
    {
        Node* node = m_pNodeHead;
        TYPE element = node->data;
        RemoveAt(node);
        return element;
    }

    void RemoveAt(Node* node)
    {
        if (node == m_pNodeHead)
            m_pNodeHead = node->pNext;
        else
            node->pPrev->pNext = node->pNext;
        if (node == m_pNodeTail)
            m_pNodeTail = node->pPrev;
        else
            node->pNext->pPrev = node->pPrev;
        FreeNode(node);
    }

    void RemoveAll()
    {
        for (Node* p = m_pNodeHead; p; p = p->pNext) p->data.~TYPE();
        m_nCount = 0;
        m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
        if (m_pBlocks) m_pBlocks->FreeDataChain();
        m_pBlocks = nullptr;
    }

private:
    static_assert(alignof(Node) <= KX_PLEX_ALIGN, "a block's link keeps only KX_PLEX_ALIGN alignment");

    Node* NewNode(Node* prev, Node* next)
    {
        if (!m_pNodeFree) {
            // Chain the new block's nodes so that its first node comes out first.
            Node* nodes = static_cast<Node*>(KxPlex::Create(m_pBlocks, m_nBlockSize, sizeof(Node))->Data());
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                nodes[i].pNext = m_pNodeFree;
                m_pNodeFree = &nodes[i];
            }
        }
        Node* node = m_pNodeFree;
        m_pNodeFree = node->pNext;
        node->pPrev = prev;
        node->pNext = next;
        m_nCount++;
        new (&node->data) TYPE();
        return node;
    }

    void FreeNode(Node* node)
    {
        node->data.~TYPE();
        node->pNext = m_pNodeFree;
        m_pNodeFree = node;
        m_nCount--;
        if (m_nCount == 0) RemoveAll();
    }

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    int m_nCount = 0;
    Node* m_pNodeFree = nullptr;
    KxPlex* m_pBlocks = nullptr;
    int m_nBlockSize;
};
