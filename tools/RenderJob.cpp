#include "tools/RenderJob.h"

#include "io/PictureExport.h"
#include "io/SetupFile.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"
#include "render/Refill.h"
#include "tools/GLLimits.h"
#include "tools/SetupState.h"

#include <QFile>

#include <filesystem>
#include <optional>

namespace {

std::filesystem::path FilePath(const QString& name)
{
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString InFile(const QString& file, const std::string& message)
{
    return QStringLiteral("%1: %2").arg(file, QString::fromStdString(message));
}

// Only the linear style has an image-based picture; in the program the other
// styles leave the panel as it was. A batch run says so instead of writing a
// picture of nothing.
QString CheckMethodDrawsStyle(const RenderOptions& options, int style)
{
    if (options.method != RenderMethod::Image || style == 0)
        return {};
    const QString name = StyleName(style);
    const QString which = name.isEmpty() ? QStringLiteral("display style %1, which selects no style").arg(style)
                                         : QStringLiteral("display style %1 (\"%2\")").arg(style).arg(name);
    return QStringLiteral("%1: the image-based method draws nothing in %2; use --method walk")
        .arg(options.setupFile, which);
}

// "Refill", then one redraw per step. With no step the outlines, which the
// scene draws after its step, are drawn on the white picture directly.
void DrawImageBased(const RenderOptions& options, Model& model, const RenderSettings& settings)
{
    RefillPicture(RefillKind::Refill, model, settings);
    ImageRenderer renderer;
    for (int i = 0; i < options.steps; ++i)
        renderer.Redraw(model, settings);
    if (options.steps == 0 && model.showframes)
        DrawFrameOutlines(model);
    renderer.Release();
}

void DrawWalk(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings)
{
    RandomWalk walk(settings.size);
    walk.Run(model, gen, options.points);
    walk.ToGrey(options.white);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(settings.size, settings.size, GL_RGB, GL_UNSIGNED_BYTE, walk.Pixels().data());
    if (model.showframes)
        DrawFrameOutlines(model);
}

QString GLErrorText()
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return {};
    if (error == GL_OUT_OF_MEMORY)
        return QStringLiteral("the OpenGL driver ran out of memory while drawing");
    return QStringLiteral("OpenGL error 0x%1 while drawing").arg(error, 4, 16, QLatin1Char('0'));
}

} // namespace

QString RunRender(const RenderOptions& options)
{
    std::optional<Setup> setup;
    if (!options.setupFile.isEmpty()) {
        SetupReadResult read = LoadSetupFile(FilePath(options.setupFile));
        if (!read)
            return InFile(options.setupFile, read.error->Message());
        setup = std::move(read.setup);
        if (QString refused = CheckMethodDrawsStyle(options, setup->fractstyle); !refused.isEmpty())
            return refused;
    }

    HeadlessContext context;
    std::string contextError;
    if (!context.Create(kMinPictureSize, &contextError))
        return QString::fromStdString(contextError);
    const int largest = MaxPictureSize();
    if (options.size > largest)
        return QStringLiteral("--size: %1 is above %2, the largest picture this OpenGL driver makes")
            .arg(options.size)
            .arg(largest);
    if (!context.picture().Create(options.size))
        return QStringLiteral("the OpenGL driver refused a picture of %1 x %1 pixels").arg(options.size);
    context.picture().Bind();

    // The program's start-up, draw for draw: GL state, then the default set.
    Generator gen;
    Model model;
    GLInitState(gen, options.size);
    InitDefaultSet(model, gen);
    SetupControls controls = ProgramStartControls();
    if (setup)
        TakeSetup(*setup, model, controls);

    if (!options.saveSetup.isEmpty()) {
        if (auto failed = SaveSetupFile(FilePath(options.saveSetup), MakeSetup(model, controls)))
            return InFile(options.saveSetup, failed->Message());
    }

    const RenderSettings settings = DrawingSettings(controls, model, options.frames, options.size);
    if (options.method == RenderMethod::Image)
        DrawImageBased(options, model, settings);
    else
        DrawWalk(options, model, gen, settings);
    if (QString failed = GLErrorText(); !failed.isEmpty())
        return failed;

    const QImage picture = PictureFromReadBack(GrabPicture(options.size), options.size);
    return WritePicture(picture, options.output);
}
