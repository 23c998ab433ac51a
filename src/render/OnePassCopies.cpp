#include "render/OnePassCopies.h"

#include "model/WeightSplit.h"
#include "render/PictureTexture.h"

namespace {

// Every amount is a whole number of 1/255, made as the frame buffer makes it
// from a colour x: Mesa's software rasteriser stores round-half-even(x ·
// (255/256) · 256), the product taken in single precision (which is not
// always x · 255 rounded: 0.025 · 100/255 stores 3, not 2). The factor comes
// in as a uniform so that the compiler cannot fold the two products into one.
// k is a full-strength draw's amount (the texel), part the weaker draw's;
// their sum stays far below 2^24, so the rest of the arithmetic is exact.
constexpr const char* kFragmentSource = R"(#version 130
uniform sampler2D picture;
uniform float toBuffer;
vec3 Stored(vec3 x)
{
    return roundEven((x * toBuffer) * 256.0);
}
void main()
{
    vec3 t = texture(picture, gl_TexCoord[0].st).rgb;
    vec3 n = roundEven(gl_TexCoord[1].xyz);
    vec3 k = Stored(t);
    vec3 part = Stored(gl_Color.rgb * t);
    gl_FragColor = vec4(min(n * k + part, vec3(255.0)) / 255.0, 1.0);
}
)";

GLuint Compile()
{
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &kFragmentSource, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader); // stays alive while attached
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    // The sampler reads unit 0, where the picture is (a new program's
    // uniforms start at 0).
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "toBuffer"), 255.0f / 256.0f);
    glUseProgram(static_cast<GLuint>(previous));
    return program;
}

} // namespace

bool OnePassCopies::Prepare()
{
    if (program_ == 0 && !failed_) {
        program_ = Compile();
        failed_ = program_ == 0;
    }
    return program_ != 0;
}

void OnePassCopies::Release()
{
    if (program_ != 0)
        glDeleteProgram(program_);
    program_ = 0;
    failed_ = false;
}

void DrawCopyInOnePass(const Matrix& map, const RGB& w)
{
    const GatheredCopies g = GatherCopies(w);
    if (g.draws == 0)
        return;
    glColor3f(static_cast<float>(g.part[0]), static_cast<float>(g.part[1]), static_cast<float>(g.part[2]));
    glMultiTexCoord3f(GL_TEXTURE1, static_cast<float>(g.whole[0]), static_cast<float>(g.whole[1]),
                      static_cast<float>(g.whole[2]));
    DrawTexFrame(map, 0.0, 1.0, 0.0, 1.0);
}
