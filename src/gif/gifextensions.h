#pragma once
// GIF extension blocks ("!" label body) of a sub-image and the registries that
// choose the class for a label and for an application identifier.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gif/gifpicture.h"

namespace nv::gif {

constexpr std::uint8_t kExtensionIntroducer = 0x21;  // "!"
constexpr std::uint8_t kLabelPlainText = 0x01;
constexpr std::uint8_t kLabelGraphicControl = 0xF9;
constexpr std::uint8_t kLabelComment = 0xFE;
constexpr std::uint8_t kLabelApplication = 0xFF;

// Writes bytes as data sub-blocks of at most 255 bytes (no terminator).
void WriteSubBlocks(const std::string& bytes, ByteStream& out);
// Reads data sub-blocks up to and including the terminator; one string each.
std::vector<std::string> ReadSubBlocks(GifInputStream& in);

class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage* subImage);
    TGIFSubImage* SubImage() const { return subImage_; }
    virtual std::uint8_t Label() const = 0;
    int Version() const override { return 2; }
    // Introducer and label, then the body.
    void SaveToStream(ByteStream& out) override;
    // Reads the introducer and label (checked against the class), then the body.
    void LoadFromStream(GifInputStream& in);
    virtual std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* owner) const = 0;

    // Moves a copy over to another sub-image.
    void Rebind(TGIFSubImage* owner) {
        subImage_ = owner;
        image_ = owner ? owner->Image() : nullptr;
    }

protected:
    virtual void SaveBody(ByteStream& out) const = 0;
    virtual void LoadBody(GifInputStream& in) = 0;
    TGIFSubImage* subImage_;
};

class TGIFGraphicControlExtension final : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::uint8_t Label() const override { return kLabelGraphicControl; }
    std::uint8_t BlockSize = 4;
    std::uint8_t Packed = 0;
    std::uint16_t Delay = 0;  // hundredths of a second
    std::uint8_t TransparentColorIndex = 0;
    std::uint8_t Terminator = 0;

    bool Transparent() const { return (Packed & 0x01) != 0; }
    void SetTransparent(bool t);
    // An index beyond the colour table in use warns "Invalid color index" and stores 0.
    void SetTransparentColorIndex(int index);
    int Disposal() const { return (Packed >> 2) & 7; }
    void SetDisposal(int d) { Packed = static_cast<std::uint8_t>((Packed & ~0x1C) | ((d & 7) << 2)); }
    bool UserInput() const { return (Packed & 0x02) != 0; }
    std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* owner) const override;

protected:
    void SaveBody(ByteStream& out) const override;
    void LoadBody(GifInputStream& in) override;
};

// Lines of text, each written as its own run of sub-blocks.
class TGIFTextExtensionBase : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::vector<std::string> Text;

protected:
    void SaveText(ByteStream& out) const;
};

class TGIFTextExtension final : public TGIFTextExtensionBase {
public:
    using TGIFTextExtensionBase::TGIFTextExtensionBase;
    std::uint8_t Label() const override { return kLabelPlainText; }
    std::uint8_t BlockSize = 12;
    std::uint16_t Left = 0, Top = 0, GridWidth = 0, GridHeight = 0;
    std::uint8_t CellWidth = 0, CellHeight = 0, ForegroundColorIndex = 0, BackgroundColorIndex = 0;
    std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* owner) const override;

protected:
    void SaveBody(ByteStream& out) const override;
    void LoadBody(GifInputStream& in) override;
};

class TGIFCommentExtension final : public TGIFTextExtensionBase {
public:
    using TGIFTextExtensionBase::TGIFTextExtensionBase;
    std::uint8_t Label() const override { return kLabelComment; }
    std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* owner) const override;

protected:
    void SaveBody(ByteStream& out) const override;
    void LoadBody(GifInputStream& in) override;
};

class TGIFApplicationExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::uint8_t Label() const override { return kLabelApplication; }
    std::array<std::uint8_t, 8> Identifier{};
    std::array<std::uint8_t, 3> Authentication{};
    std::string IdentifierText() const { return std::string(Identifier.begin(), Identifier.end()); }
    std::string AuthenticationText() const { return std::string(Authentication.begin(), Authentication.end()); }
    void SetIdentifier(const std::string& id, const std::string& code);

protected:
    void SaveBody(ByteStream& out) const override;
    void LoadBody(GifInputStream& in) override;
    virtual void SaveData(ByteStream& out) const = 0;
    virtual void LoadData(GifInputStream& in) = 0;
};

// One raw data sub-block.
struct TGIFBlock {
    std::string Data;
    int Size() const { return static_cast<int>(Data.size()); }
};

class TGIFUnknownAppExtension final : public TGIFApplicationExtension {
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    std::vector<TGIFBlock> Blocks;
    std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* owner) const override;

protected:
    void SaveData(ByteStream& out) const override;
    void LoadData(GifInputStream& in) override;
};

// "NETSCAPE2.0" / "ANIMEXTS1.0": how often an animation runs.
class TGIFAppExtNSLoop final : public TGIFApplicationExtension {
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage* subImage);
    std::uint16_t Loops = 0;  // 0 = endless
    std::uint32_t BufferSize = 0;  // 0 = none written
    std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* owner) const override;

protected:
    void SaveData(ByteStream& out) const override;
    void LoadData(GifInputStream& in) override;
};

// The extension class for the block at the stream position ("!" and label
// next); null for a label nobody registered (the stream stays where it was).
std::unique_ptr<TGIFExtension> CreateExtensionFor(GifInputStream& in, TGIFSubImage* subImage);
// Passes over the block at the stream position ("!", label, data sub-blocks up
// to the terminator or the end of the data): other writers' extensions
// (a frame's name, say) carry nothing a picture needs.
void SkipExtension(GifInputStream& in);

}  // namespace nv::gif
