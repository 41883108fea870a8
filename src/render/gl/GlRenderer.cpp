/*
 * Draws primitive lists with one shader program and one streamed vertex buffer into an off-screen
 * RGBA framebuffer, whose row 0 is the top row of the picture. InitGl has to succeed before the
 * first frame; a frame is then BeginDraw, clears and draws, EndDraw, after which FrameDone may
 * pass the finished picture on. The GL objects live in one TGl record, and its absence means that
 * there is no usable context. Textures are uploaded lazily, when a draw first needs them or finds
 * their version changed. ReleaseGl ends it all and needs the context current.
 */
#include "render/gl/GlRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLVersionFunctionsFactory>
#include <array>
#include <unordered_map>
#include <vector>

#include "base/Error.h"

namespace ulitsa {

// Asks for no depth, stencil or multisampling: the frame's own framebuffer is made without
// attachments and BeginDraw turns those tests off.
QSurfaceFormat GlSurfaceFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(3, 3);
  f.setProfile(QSurfaceFormat::CoreProfile);
  f.setDepthBufferSize(0);
  f.setStencilBufferSize(0);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setAlphaBufferSize(8);
  f.setSamples(0);
  return f;
}

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;   // the ARGB record's bytes in memory order: B, G, R, A
layout(location = 2) in vec2 aUV;
uniform mat4 uTransform;
out vec4 vColor;
out vec2 vUV;
void main() {
  gl_Position = uTransform * vec4(aPos, 1.0);
  vColor = aColor.bgra;
  vUV = aUV;
}
)";

// Only a textured draw combines two arguments, each the texel (0) or the tinted vertex colour.
// Operation 2 adds around a middle of 0.5, so 0.75 and 0.5 give 0.75; an operation not listed
// yields the first argument alone. The output alpha is the texel's, or 1 without a texture: vertex
// and tint alpha have no effect.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform vec4 uTint;
uniform bool uTextured;
uniform int uOp;
uniform int uArg1;
uniform int uArg2;
uniform sampler2D uTexture;
uniform bool uChecker;
uniform int uCheckerPhase;
out vec4 fragColor;
void main() {
  if (uChecker) {
    ivec2 p = ivec2(gl_FragCoord.xy);
    if (((p.x + p.y + uCheckerPhase) & 1) != 0) discard;
  }
  vec3 diffuse = vColor.rgb * uTint.rgb;
  if (!uTextured) {
    fragColor = vec4(diffuse, 1.0);
    return;
  }
  vec4 t = texture(uTexture, vUV);
  vec3 a1 = uArg1 == 0 ? t.rgb : diffuse;
  vec3 a2 = uArg2 == 0 ? t.rgb : diffuse;
  vec3 c;
  if (uOp == 0) c = a1 + a2;
  else if (uOp == 2) c = a1 + a2 - 0.5;
  else if (uOp == 3) c = a1 * a2;
  else if (uOp == 4) c = 2.0 * a1 * a2;
  else if (uOp == 5) c = 4.0 * a1 * a2;
  else c = a1;
  fragColor = vec4(clamp(c, 0.0, 1.0), t.a);
}
)";

GLenum GlPrimitive(TPrimitiveKind kind) {
  switch (kind) {
    case TPrimitiveKind::PointList: return GL_POINTS;
    case TPrimitiveKind::LineList: return GL_LINES;
    case TPrimitiveKind::LineStrip: return GL_LINE_STRIP;
    case TPrimitiveKind::TriangleList: return GL_TRIANGLES;
    case TPrimitiveKind::TriangleStrip: return GL_TRIANGLE_STRIP;
    case TPrimitiveKind::TriangleFan: return GL_TRIANGLE_FAN;
  }
  // Reached only by a value outside the enumeration.
  return GL_POINTS;
}

// Id 0 marks an entry that has no GL name yet; Version is the surface version last uploaded.
struct TGlTexture {
  GLuint Id = 0;
  uint64_t Version = 0;
  int Width = 0, Height = 0;  // of the storage made for it
};

}  // namespace

struct TGlRenderer::TGl {
  QOpenGLFunctions_3_3_Core* F = nullptr;
  std::unique_ptr<QOpenGLShaderProgram> Program;
  std::unique_ptr<QOpenGLFramebufferObject> Fbo;
  GLuint Vao = 0, Vbo = 0;
  int UTransform = -1, UTint = -1, UTextured = -1, UOp = -1, UArg1 = -1, UArg2 = -1, UTexture = -1, UChecker = -1,
      UCheckerPhase = -1;
  // Keyed by address, so an entry must go when its surface dies; otherwise a new surface at the
  // same address would inherit the old texels and version.
  std::unordered_map<const TTextureSurface*, TGlTexture> Textures;
  std::vector<GLuint> DeadTextures;  // of destroyed textures, deleted when the context is next current
  // Mirrors GL_BLEND within a frame. Code that switches blending directly must keep this in step,
  // or DeviceDraw will skip a change it needs.
  bool Blending = false;

  void DeleteDeadTextures() {
    if (!DeadTextures.empty()) F->glDeleteTextures(static_cast<GLsizei>(DeadTextures.size()), DeadTextures.data());
    DeadTextures.clear();
  }
  void BindTexture(const TTextureSurface& t);
};

// Leaves the texture bound to unit 0, the unit that BeginDraw gives to the sampler. Texels are
// sent only when the version differs, while filters and addressing are set at every bind, so
// changing those needs no new version.
void TGlRenderer::TGl::BindTexture(const TTextureSurface& t) {
  TGlTexture& entry = Textures[&t];
  if (entry.Id == 0) F->glGenTextures(1, &entry.Id);
  F->glActiveTexture(GL_TEXTURE0);
  F->glBindTexture(GL_TEXTURE_2D, entry.Id);
  if (entry.Version != t.Version()) {
    // Texels are four bytes, so rows meet this alignment at any width: 3 texels make 12 bytes.
    F->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A picture that needs no colour key and no padding goes up as it is, in its own byte order; one of
    // the size already stored replaces the texels in place.
    TRgbaImage converted;
    const bool asIs = t.UploadsAsIs();
    if (!asIs) converted = t.UploadImage();
    // A texture without a picture samples as opaque white, so what is drawn with it keeps its colour.
    if (!asIs && converted.Empty()) converted = TRgbaImage(1, 1, 255, 255, 255, 255);
    const TRgbaImage& img = asIs ? t.Image() : converted;
    const GLenum format = asIs && t.ByteOrder() == TTextureSurface::TByteOrder::Bgra ? GL_BGRA : GL_RGBA;
    // A new entry is 0 x 0, so its first picture takes the other branch, which creates the
    // storage.
    if (entry.Width == img.Width && entry.Height == img.Height) {
      F->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.Width, img.Height, format, GL_UNSIGNED_BYTE, img.Pixels.data());
    } else {
      F->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.Width, img.Height, 0, format, GL_UNSIGNED_BYTE,
                      img.Pixels.data());
      F->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      entry.Width = img.Width;
      entry.Height = img.Height;
    }
    entry.Version = t.Version();
  }
  // Any value other than point filtering means linear, and any other than clamp means repeat.
  const auto filter = [](uint8_t f) { return f == TTextureSurface::FilterPoint ? GL_NEAREST : GL_LINEAR; };
  const auto wrap = [](uint8_t a) { return a == TTextureSurface::AddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
  F->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(t.MinFilter));
  F->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(t.MagFilter));
  F->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(t.AddressU));
  F->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(t.AddressV));
}

TGlRenderer::TGlRenderer(int width, int height) : TdxRenderer(width, height) {}

TGlRenderer::~TGlRenderer() = default;

// Needs the context current. Everything is built in a local record that reaches Gl_ only at the
// end, so after a throw Gl_ is unchanged and no half-built state can be drawn with.
void TGlRenderer::InitGl(QOpenGLContext* context) {
  const QSurfaceFormat f = context->format();
  Major_ = f.majorVersion();
  Minor_ = f.minorVersion();
  Core_ = f.profile() == QSurfaceFormat::CoreProfile;
  auto* fn = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
  // The version is compared as one number: 3.2 gives 32 and is refused, 4.1 gives 41 and passes.
  if (!fn || !fn->initializeOpenGLFunctions() || !Core_ || Major_ * 10 + Minor_ < 33)
    throw EUlitsaError("TGlRenderer: OpenGL 3.3 core profile unavailable, the context is " + std::to_string(Major_) +
                       "." + std::to_string(Minor_) + (Core_ ? " core" : " compatibility"));
  auto gl = std::make_unique<TGl>();
  gl->F = fn;
  gl->Program = std::make_unique<QOpenGLShaderProgram>();
  if (!gl->Program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
      !gl->Program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) || !gl->Program->link())
    throw EUlitsaError("TGlRenderer: shaders do not build: " + gl->Program->log().toStdString());
  QOpenGLShaderProgram& p = *gl->Program;
  gl->UTransform = p.uniformLocation("uTransform");
  gl->UTint = p.uniformLocation("uTint");
  gl->UTextured = p.uniformLocation("uTextured");
  gl->UOp = p.uniformLocation("uOp");
  gl->UArg1 = p.uniformLocation("uArg1");
  gl->UArg2 = p.uniformLocation("uArg2");
  gl->UTexture = p.uniformLocation("uTexture");
  gl->UChecker = p.uniformLocation("uChecker");
  gl->UCheckerPhase = p.uniformLocation("uCheckerPhase");

  fn->glGenVertexArrays(1, &gl->Vao);
  fn->glGenBuffers(1, &gl->Vbo);
  fn->glBindVertexArray(gl->Vao);
  fn->glBindBuffer(GL_ARRAY_BUFFER, gl->Vbo);
  fn->glEnableVertexAttribArray(0);
  // The offsets restate the layout of TDxVertex: position in bytes 0..11, colour in 12..15,
  // texture coordinates from 16. A change to that record must be repeated here. The vertex array
  // remembers the buffer bound now, so later uploads into the same buffer need no new pointers.
  fn->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TDxVertex), nullptr);
  fn->glEnableVertexAttribArray(1);
  // Normalised: a byte of 255 reaches the shader as 1.0.
  fn->glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TDxVertex), reinterpret_cast<void*>(12));
  fn->glEnableVertexAttribArray(2);
  fn->glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TDxVertex), reinterpret_cast<void*>(16));
  fn->glBindVertexArray(0);

  GLint maxSize = 0;
  fn->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  SetCaps(TRendererCaps{maxSize, maxSize});
  Gl_ = std::move(gl);
}

// Gives 0 until the first BeginDraw has made the framebuffer.
unsigned TGlRenderer::FramebufferId() const { return Gl_ && Gl_->Fbo ? Gl_->Fbo->handle() : 0; }

// The caller makes the context current first, as these calls delete GL objects. Live textures join
// the dead ones so that one call deletes both. A second call finds no record and does nothing.
void TGlRenderer::ReleaseGl() {
  if (!Gl_) return;
  Gl_->Fbo.reset();
  for (auto& [tex, entry] : Gl_->Textures) Gl_->DeadTextures.push_back(entry.Id);
  Gl_->DeleteDeadTextures();
  Gl_->F->glDeleteBuffers(1, &Gl_->Vbo);
  Gl_->F->glDeleteVertexArrays(1, &Gl_->Vao);
  Gl_.reset();
}

void TGlRenderer::BeginDraw() {
  if (!Gl_) throw EUlitsaError("TGlRenderer.BeginDraw: no OpenGL context");
  MakeCurrent();
  QOpenGLFunctions_3_3_Core* f = Gl_->F;
  // An empty window still gets a 1 x 1 framebuffer, since one of zero size cannot be complete.
  const QSize size(std::max(Width(), 1), std::max(Height(), 1));
  if (!Gl_->Fbo || Gl_->Fbo->size() != size) {
    Gl_->Fbo.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    format.setInternalTextureFormat(GL_RGBA8);
    Gl_->Fbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
    if (!Gl_->Fbo->isValid()) {
      // Dropped so that the next BeginDraw tries again instead of accepting a broken framebuffer
      // of the right size.
      Gl_->Fbo.reset();
      throw EUlitsaError("TGlRenderer.BeginDraw: cannot create a framebuffer of " + std::to_string(size.width()) +
                         " x " + std::to_string(size.height()));
    }
  }
  f->glBindFramebuffer(GL_FRAMEBUFFER, Gl_->Fbo->handle());
  // Row y of the target is framebuffer row y: no flip of the viewport.
  const TViewport& vp = Viewport();
  f->glViewport(vp.X, vp.Y, vp.Width, vp.Height);
  // Set anew each frame, because other users of the context may have changed it in between.
  // Blending is cleared together with GL_BLEND so that the two start equal.
  f->glDisable(GL_DEPTH_TEST);
  f->glDisable(GL_CULL_FACE);
  f->glDisable(GL_STENCIL_TEST);
  f->glDisable(GL_SCISSOR_TEST);
  f->glDisable(GL_MULTISAMPLE);
  f->glDisable(GL_BLEND);
  f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Gl_->Blending = false;
  Gl_->DeleteDeadTextures();
  Gl_->Program->bind();
  f->glBindVertexArray(Gl_->Vao);
  f->glBindBuffer(GL_ARRAY_BUFFER, Gl_->Vbo);
  Gl_->Program->setUniformValue(Gl_->UTexture, 0);
  // Comes last, so that a throw above happens before the base class has begun the frame.
  TdxRenderer::BeginDraw();
}

void TGlRenderer::EndDraw() {
  // Runs while the program and vertex array are still bound, so anything the base class draws here
  // still lands in the frame.
  TdxRenderer::EndDraw();
  if (!Gl_) return;
  Gl_->F->glBindVertexArray(0);
  Gl_->Program->release();
  FrameDone();
  Gl_->F->glFlush();
}

// Returns a null image before the first frame. The conversion to RGB32 drops alpha.
QImage TGlRenderer::ReadBack() {
  if (!Gl_ || !Gl_->Fbo) return QImage();
  MakeCurrent();
  // Memory order is already top row first.
  return Gl_->Fbo->toImage(false).convertToFormat(QImage::Format_RGB32);
}

// glClear ignores the viewport and the scissor test is off, so the whole framebuffer is filled.
// The depth and stencil bits have nothing to act on, as the framebuffer has no such attachments.
void TGlRenderer::DeviceClear(TColor color, bool target, bool zbuffer, bool stencil) {
  QOpenGLFunctions_3_3_Core* f = Gl_->F;
  f->glClearColor(ColorR(color) / 255.f, ColorG(color) / 255.f, ColorB(color) / 255.f, ColorA(color) / 255.f);
  GLbitfield bits = 0;
  if (target) bits |= GL_COLOR_BUFFER_BIT;
  if (zbuffer) bits |= GL_DEPTH_BUFFER_BIT;
  if (stencil) bits |= GL_STENCIL_BUFFER_BIT;
  if (bits) f->glClear(bits);
}

void TGlRenderer::DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state) {
  TGl& gl = *Gl_;
  QOpenGLFunctions_3_3_Core* f = gl.F;
  const TViewport& vp = Viewport();

  // Direct3D clip space to OpenGL's: pixel centres half a pixel right and down (pixel c covers c - 0.5 ..
  // c + 0.5 there, c .. c + 1 here), Y turned over (framebuffer row 0 is the top row), depth 0..w to
  // -w..w. Composed in double before narrowing.
  TMatrix4 s = IdentityMatrix();
  // With row vectors, row 3 is multiplied by w, so the shift survives the perspective divide. At
  // width 800, the centre of pixel 0 comes in at x = -1, becomes -0.99875 and lands at window x =
  // 0.5. Depth 0.25 with w = 1 becomes -0.5.
  s(3, 0) = 1.0 / std::max(vp.Width, 1);
  s(1, 1) = -1;
  s(3, 1) = 1.0 / std::max(vp.Height, 1);
  s(2, 2) = 2;
  s(3, 2) = -1;
  const TMatrix4 m = MatrixMultiply(state.Transform, s);
  std::array<GLfloat, 16> mf;
  for (int i = 0; i < 16; ++i) mf[i] = static_cast<GLfloat>(m.m[i]);
  // Row-major rows become GLSL columns: uTransform * v is the row vector v times our matrix.
  f->glUniformMatrix4fv(gl.UTransform, 1, GL_FALSE, mf.data());
  f->glUniform4f(gl.UTint, ColorR(state.Tint) / 255.f, ColorG(state.Tint) / 255.f, ColorB(state.Tint) / 255.f,
                 ColorA(state.Tint) / 255.f);
  // The phase keeps the pixel at (Width / 2, Height / 2) drawn whatever the size. For 800 x 600,
  // 400 + 300 is even, so the phase is 0 and pixels with an even x + y stay; for 802 x 600 it is 1
  // and the odd ones stay.
  f->glUniform1i(gl.UChecker, state.Checker ? 1 : 0);
  if (state.Checker) {
    // Fragment (x, y) is pixel (x, y) of the target.
    const int phase = (Width() / 2 + Height() / 2) & 1;
    f->glUniform1i(gl.UCheckerPhase, phase);
  }
  const TTextureSurface* tex = state.Texture;
  f->glUniform1i(gl.UTextured, tex ? 1 : 0);
  // Without a texture the operation uniforms keep old values, which the shader never reads on that
  // path.
  if (tex) {
    gl.BindTexture(*tex);
    f->glUniform1i(gl.UOp, tex->ColorOp);
    f->glUniform1i(gl.UArg1, tex->ColorArg1);
    f->glUniform1i(gl.UArg2, tex->ColorArg2);
  }
  const bool blend = tex != nullptr && !tex->DrawsOpaque();
  if (gl.Blending != blend) {
    gl.Blending = blend;
    if (gl.Blending) {
      f->glEnable(GL_BLEND);
      // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque 1 gives 0.5 +
      // 0.5 = 1, where the colour factors would give 0.75.
      f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      f->glDisable(GL_BLEND);
    }
  }
  // Copies the vertices, so v need only live through this call. Fresh storage for each draw leaves
  // the data of earlier, still pending draws untouched.
  f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(TDxVertex)), v, GL_STREAM_DRAW);
  f->glDrawArrays(GlPrimitive(kind), 0, static_cast<GLsizei>(vertexCount));
}

// Makes no GL call, so it can run while another context or none is current; the name waits in
// DeadTextures.
void TGlRenderer::DeviceForgetTexture(const TTextureSurface* texture) {
  if (!Gl_) return;
  const auto it = Gl_->Textures.find(texture);
  if (it == Gl_->Textures.end()) return;
  Gl_->DeadTextures.push_back(it->second.Id);
  Gl_->Textures.erase(it);
}

}  // namespace ulitsa
