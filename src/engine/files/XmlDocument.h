// An XML document read from outside text (the promotion feed): load from text, the document
// element, child nodes, first child element by name, name, whole text content, remove a child.
// A DOCTYPE is refused (no DTD, no entities beyond the five predefined ones), and so is nesting
// deeper than kMaxDepth, so later walks and removals stay shallow. Comments are not kept.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class XmlDocument;

// A handle to a node of a document; empty when it names nothing. Valid while the node is in
// its document.
class XmlNode {
  public:
    XmlNode() = default;
    explicit operator bool() const { return node_ != nullptr; }

    bool IsElement() const;
    // The element's name; empty for text and comments.
    std::string_view Name() const;
    // An element of exactly that name.
    bool NameIs(const char* name) const;
    // Every text below the node, in document order.
    std::string InnerText() const;
    // InnerText().size() and InnerText() == text, without building the text.
    size_t InnerTextSize() const;
    bool InnerTextIs(std::string_view text) const;
    bool HasChildNodes() const;
    XmlNode FirstChild() const;
    XmlNode NextSibling() const;
    std::vector<XmlNode> ChildNodes() const;
    size_t ChildCount() const;
    // The first child element with exactly that name.
    XmlNode SelectSingleNode(std::string_view name) const;
    // Removes a direct child and everything below it.
    void RemoveChild(XmlNode child);

    friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.node_ == b.node_; }

  private:
    friend class XmlDocument;
    explicit XmlNode(void* node) : node_(node) {}
    void* node_ = nullptr;
};

class XmlDocument {
  public:
    static constexpr int kMaxDepth = 256;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the content with the parsed text; false (and empty) with the reason when the text
    // is not well-formed, holds a DOCTYPE, or nests too deep.
    bool LoadXml(std::string_view text, std::string* problem = nullptr);
    XmlNode DocumentElement() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
