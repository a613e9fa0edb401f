/*
 * Compiles a vertex and a fragment body behind their preludes, links them, and records the
 * location and type of the uniforms the driver reports as active. build() goes through compile()
 * twice and gives up at the first failure, deleting the GL objects made so far and folding the
 * driver's log into the error. After that the setters only look a name up and upload the value.
 * They write to the program in use, so use() comes first.
 */
#include "engine/render/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/print.h"
#include "engine/render/shader_sources.h"

namespace engine {
namespace {

// The driver's log of a shader or a program: the two kinds share the query shapes.
std::string info_log(GLuint object, PFNGLGETSHADERIVPROC get_length, PFNGLGETSHADERINFOLOGPROC get_log) {
  GLint length = 0;
  get_length(object, GL_INFO_LOG_LENGTH, &length);
  // A log's length includes its terminating null, so the string ends in '\0' until one_line()
  // strips it.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    get_log(object, length, nullptr, log.data());
  return log;
}

// Keeps the driver's (multi-line) log on the one line that reports it.
std::string one_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
    text.pop_back();
  for (char& c : text) {
    if (c == '\n')
      c = ' ';
  }
  return text;
}

Result<GLuint> compile(std::string_view shader_name, GLenum stage, std::string_view prelude,
                       std::string_view body) {
  const GLuint shader = glCreateShader(stage);
  // A string_view need not end in a null, so both lengths are passed explicitly.
  const GLchar* parts[] = {prelude.data(), body.data()};
  const GLint lengths[] = {static_cast<GLint>(prelude.size()), static_cast<GLint>(body.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log is read before the shader is deleted, since it goes away with the shader.
    Error error(join_parts(
        "Shader ", shader_name, ": ", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
        " stage does not compile: ", one_line(info_log(shader, glGetShaderiv, glGetShaderInfoLog))));
    glDeleteShader(shader);
    return error;
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(std::string name, GLuint id) : name_(std::move(name)), id_(id) {}

GlProgram::~GlProgram() {
  if (id_)
    glDeleteProgram(id_);
}

Result<std::unique_ptr<GlProgram>> GlProgram::build(std::string_view name, std::string_view vertex_body,
                                                    std::string_view fragment_body) {
  const Result<GLuint> compiled_vs =
      compile(name, GL_VERTEX_SHADER, shader_sources::vertex_prelude(), vertex_body);
  if (!compiled_vs.ok())
    return compiled_vs.error();
  const GLuint vs = *compiled_vs;
  const Result<GLuint> compiled_fs =
      compile(name, GL_FRAGMENT_SHADER, shader_sources::fragment_prelude(), fragment_body);
  if (!compiled_fs.ok()) {
    // The vertex stage compiled but belongs to no program yet, so it is deleted by hand here.
    glDeleteShader(vs);
    return compiled_fs.error();
  }
  const GLuint fs = *compiled_fs;
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // GL only marks an attached shader for deletion, so both are detached first and can be freed at
  // once. The linked program keeps its own executable.
  glDetachShader(id, vs);
  glDetachShader(id, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Error error(join_parts("Shader ", name,
                           ": does not link: ", one_line(info_log(id, glGetProgramiv, glGetProgramInfoLog))));
    glDeleteProgram(id);
    return error;
  }

  // From here the object owns the id, and its destructor deletes the program.
  std::unique_ptr<GlProgram> program(new GlProgram(std::string(name), id));
  GLint count = 0, longest = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  std::string buffer(static_cast<std::size_t>(longest > 0 ? longest : 1), '\0');
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(i), longest, &length, &size, &type, buffer.data());
    std::string uniform_name(buffer.data(), static_cast<std::size_t>(length));
    // GL reports an array by its first element: "weights[0]" is stored as "weights", whose
    // location is that of element 0.
    if (auto bracket = uniform_name.find('['); bracket != std::string::npos)
      uniform_name.resize(bracket);
    const GLint location = glGetUniformLocation(id, uniform_name.c_str());
    program->uniforms_[uniform_name] = Uniform{location, type};
    // The order kept here decides which texture unit each sampler gets in
    // Renderer::bind_shader_parameters().
    if (type == GL_SAMPLER_2D)
      program->samplers_.push_back(uniform_name);
  }
  return program;
}

const GlProgram::Uniform* GlProgram::uniform(std::string_view name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? nullptr : &it->second;
}

GLint GlProgram::location(std::string_view name) const {
  const Uniform* u = uniform(name);
  // GL ignores an upload to location -1, which is what makes setting an inactive name harmless.
  return u ? u->location : -1;
}

void GlProgram::set(std::string_view name, float v) const {
  glUniform1f(location(name), v);
}
void GlProgram::set(std::string_view name, bool v) const {
  glUniform1i(location(name), v ? 1 : 0);
}
void GlProgram::set(std::string_view name, int v) const {
  glUniform1i(location(name), v);
}
void GlProgram::set(std::string_view name, const glm::vec3& v) const {
  glUniform3fv(location(name), 1, glm::value_ptr(v));
}
void GlProgram::set(std::string_view name, const glm::vec4& v) const {
  glUniform4fv(location(name), 1, glm::value_ptr(v));
}
void GlProgram::set(std::string_view name, const glm::mat3& m) const {
  // glm stores matrices column by column as GL expects, so nothing is transposed.
  glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::set(std::string_view name, const glm::mat4& m) const {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
