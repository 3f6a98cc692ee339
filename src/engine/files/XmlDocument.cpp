#include "engine/files/XmlDocument.h"

#include <cstring>
#include <future>
#include <pugixml.hpp>

namespace engine {

namespace {
pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }
void* P(pugi::xml_node n) { return n.internal_object(); }

// The deepest element nesting the text's tags describe, stopping once past `limit`, or -1 for a
// DOCTYPE: a scan of the text, so outside nesting is refused before a tree is built (pugixml's
// node removal recurses over descendants).
int TagDepth(std::string_view text, int limit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0, deepest = 0;
    // Past the next occurrence of `close` (a NUL-free marker), or the end.
    auto skipPast = [&](const char* from, std::string_view close) {
        std::string_view rest(from, static_cast<size_t>(end - from));
        size_t at = rest.find(close);
        return at == std::string_view::npos ? end : from + at + close.size();
    };
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p || p + 1 >= end) break;
        const char c = p[1];
        if (c == '!') {
            if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
                p = skipPast(p + 4, "-->");
            else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
                p = skipPast(p + 9, "]]>");
            else
                return -1;  // a DOCTYPE or another declaration
            continue;
        }
        if (c == '?') {
            p = skipPast(p + 2, "?>");
            continue;
        }
        // A start or end tag, to its '>' outside quoted attribute values.
        const bool closing = c == '/';
        char quote = 0;
        const char* q = p + 1;
        for (; q < end; ++q) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (*q == '>') {
                break;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            }
        }
        if (q >= end) break;
        if (closing) {
            --depth;
        } else if (q[-1] != '/' && ++depth > deepest) {
            deepest = depth;
            if (deepest > limit) return deepest;
        }
        p = q + 1;
    }
    return deepest;
}

std::string DepthProblem(int depth) {
    if (depth < 0) return "a DOCTYPE or declaration is not accepted";
    return "nested deeper than " + std::to_string(XmlDocument::kMaxDepth) + " levels";
}

// Comments are not kept (parse_default): the feed's readers drop them like any other stray node.
constexpr size_t kParallelScanBytes = 256 * 1024;
}  // namespace

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadXml(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) {
        impl_->doc.reset();
        if (problem) *problem = std::move(why);
        return false;
    };
    // A large text is scanned for its nesting on a helper thread while pugixml parses it; the
    // tree is thrown away unread when the scan refuses the text.
    std::future<int> scan;
    int depth = 0;
    if (text.size() >= kParallelScanBytes) {
        scan = std::async(std::launch::async, TagDepth, text, kMaxDepth);
    } else {
        depth = TagDepth(text, kMaxDepth);
        if (depth < 0 || depth > kMaxDepth) return fail(DepthProblem(depth));
    }
    pugi::xml_parse_result r =
        impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (scan.valid()) {
        depth = scan.get();
        if (depth < 0 || depth > kMaxDepth) return fail(DepthProblem(depth));
    }
    if (!r) return fail(std::string(r.description()) + " at offset " + std::to_string(r.offset));
    if (!impl_->doc.document_element()) return fail("no document element");
    return true;
}

XmlNode XmlDocument::DocumentElement() const { return XmlNode(P(impl_->doc.document_element())); }

bool XmlNode::NameIs(const char* name) const {
    // Only elements have a name: text reads as "".
    return node_ && *name && std::strcmp(N(node_).name(), name) == 0;
}

bool XmlNode::IsElement() const { return node_ && N(node_).type() == pugi::node_element; }

std::string_view XmlNode::Name() const {
    // Text and comments have no name and read as "".
    return node_ ? std::string_view(N(node_).name()) : std::string_view();
}

namespace {
// Calls `fn` with each text below `root` in document order.
template <class Fn>
void ForEachText(pugi::xml_node root, Fn&& fn) {
    if (root.type() == pugi::node_pcdata || root.type() == pugi::node_cdata) {
        fn(std::string_view(root.value()));
        return;
    }
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            fn(std::string_view(n.value()));
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) n = n.parent();
        if (n == root) break;
        n = n.next_sibling();
    }
}
}  // namespace

std::string XmlNode::InnerText() const {
    std::string out;
    if (node_) ForEachText(N(node_), [&](std::string_view t) { out += t; });
    return out;
}

namespace {
// The one text child of a field such as <a>text</a>, the common case worth a shortcut.
const char* OnlyText(pugi::xml_node n) {
    pugi::xml_node c = n.first_child();
    if (!c || c.next_sibling()) return nullptr;
    const pugi::xml_node_type type = c.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata ? c.value() : nullptr;
}
}  // namespace

size_t XmlNode::InnerTextSize() const {
    if (!node_) return 0;
    if (const char* only = OnlyText(N(node_))) return std::strlen(only);
    size_t size = 0;
    if (node_) ForEachText(N(node_), [&](std::string_view t) { size += t.size(); });
    return size;
}

bool XmlNode::InnerTextIs(std::string_view text) const {
    if (!node_) return text.empty();
    if (const char* only = OnlyText(N(node_)))
        return std::strncmp(only, text.data(), text.size()) == 0 && only[text.size()] == '\0' &&
               text.find('\0') == std::string_view::npos;
    size_t at = 0;
    bool same = true;
    ForEachText(N(node_), [&](std::string_view t) {
        if (!same) return;
        same = at + t.size() <= text.size() && text.compare(at, t.size(), t) == 0;
        at += t.size();
    });
    return same && at == text.size();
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

XmlNode XmlNode::SelectSingleNode(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c = N(node_).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(P(c));
    }
    return {};
}

void XmlNode::RemoveChild(XmlNode child) {
    if (node_ && child.node_) N(node_).remove_child(N(child.node_));
}

}  // namespace engine
