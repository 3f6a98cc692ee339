/*
 * Wraps a pugixml document so that nodes can be passed around as bare pointers, which N and P turn
 * into pugixml handles and back. LoadXml parses the text and then vets the tree, which is read
 * from DocumentElement down. Nodes own nothing, so they must not be used once the document is
 * reloaded or destroyed.
 */
#include "engine/XmlDocument.h"

#include <pugixml.hpp>

namespace engine {

namespace {
pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }
void* P(pugi::xml_node n) { return n.internal_object(); }

// Depth of the deepest node below `root` (root's children at 1), stopping once past `limit`.
// Walks with the parent links, so outside nesting cannot exhaust the stack.
int DepthBeyond(pugi::xml_node root, int limit) {
    int depth = 0, deepest = 0;
    pugi::xml_node n = root.first_child();
    if (n) depth = 1;
    while (n) {
        // Text nodes count as well, so a document element holding nothing but text gives a depth
        // of 2.
        if (depth > deepest) deepest = depth;
        if (deepest > limit) return deepest;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs until a node with an unvisited sibling turns up, one level less per step;
        // arriving at root means the walk is done.
        while (n && !n.next_sibling() && n != root) {
            n = n.parent();
            --depth;
        }
        if (!n || n == root) break;
        n = n.next_sibling();
    }
    return deepest;
}
}  // namespace

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadXml(std::string_view text, std::string* problem) {
    // Each rejection empties the document, so a failed load leaves no partly accepted tree to
    // read.
    auto fail = [&](std::string why) {
        impl_->doc.reset();
        if (problem) *problem = std::move(why);
        return false;
    };
    // parse_doctype keeps a DOCTYPE as a node; without it pugixml would skip it and the loop below
    // could not refuse it.
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;
    pugi::xml_parse_result r =
        impl_->doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!r) return fail(std::string(r.description()) + " at offset " + std::to_string(r.offset));
    if (!impl_->doc.document_element()) return fail("no document element");
    for (pugi::xml_node n : impl_->doc.children()) {
        if (n.type() == pugi::node_doctype) return fail("a DOCTYPE is not accepted");
    }
    // The document element counts as level 1.
    if (DepthBeyond(impl_->doc, kMaxDepth) > kMaxDepth)
        return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
}

XmlNode XmlDocument::DocumentElement() const { return XmlNode(P(impl_->doc.document_element())); }

bool XmlNode::IsElement() const { return node_ && N(node_).type() == pugi::node_element; }

std::string_view XmlNode::Name() const {
    if (!IsElement()) return {};
    return N(node_).name();
}

// Joins text and CDATA in document order and leaves comments out: x, then an element holding y,
// then z gives "xyz". Parent links replace recursion here too.
std::string XmlNode::InnerText() const {
    std::string out;
    if (!node_) return out;
    pugi::xml_node root = N(node_);
    if (root.type() == pugi::node_pcdata || root.type() == pugi::node_cdata) return root.value();
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) n = n.parent();
        // Back at the start, so the siblings of root itself are not read.
        if (n == root) break;
        n = n.next_sibling();
    }
    return out;
}

bool XmlNode::HasChildNodes() const { return node_ && N(node_).first_child(); }
XmlNode XmlNode::FirstChild() const {
    return node_ ? XmlNode(P(N(node_).first_child())) : XmlNode();
}
XmlNode XmlNode::NextSibling() const {
    return node_ ? XmlNode(P(N(node_).next_sibling())) : XmlNode();
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
    std::vector<XmlNode> out;
    for (XmlNode c = FirstChild(); c; c = c.NextSibling()) out.push_back(c);
    return out;
}

size_t XmlNode::ChildCount() const {
    size_t n = 0;
    for (XmlNode c = FirstChild(); c; c = c.NextSibling()) ++n;
    return n;
}

// Looks at direct children only and returns the first element that matches; the name is compared
// whole, not as a path.
XmlNode XmlNode::SelectSingleNode(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c = N(node_).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(P(c));
    }
    return {};
}

// pugixml frees the removed subtree, so other XmlNode copies pointing into it must not be used
// afterwards.
void XmlNode::RemoveChild(XmlNode child) {
    if (node_ && child.node_) N(node_).remove_child(N(child.node_));
}

}  // namespace engine
